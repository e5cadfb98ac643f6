package android.view;

/** Compile-time stand-in: only what the game's activity uses. */
public class View {
  public interface OnApplyWindowInsetsListener {
    WindowInsets onApplyWindowInsets(View v, WindowInsets insets);
  }

  public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener listener) {}

  public WindowInsets onApplyWindowInsets(WindowInsets insets) {
    return insets;
  }
}
