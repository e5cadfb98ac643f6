package android.view;

/** Compile-time stand-in: only what the game's activity uses. */
public interface WindowManager {
  class LayoutParams {
    public static final int LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES = 1;
    public int layoutInDisplayCutoutMode;
  }
}
