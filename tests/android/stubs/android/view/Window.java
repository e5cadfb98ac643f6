package android.view;

/** Compile-time stand-in: only what the game's activity uses. */
public class Window {
  public View getDecorView() {
    return new View();
  }

  public WindowManager.LayoutParams getAttributes() {
    return new WindowManager.LayoutParams();
  }

  public void setAttributes(WindowManager.LayoutParams attributes) {}
}
