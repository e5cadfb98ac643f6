package android.view;

/** Compile-time stand-in: only what the game's activity uses. */
public final class DisplayCutout {
  public int getSafeInsetLeft() {
    return 0;
  }

  public int getSafeInsetTop() {
    return 0;
  }

  public int getSafeInsetRight() {
    return 0;
  }

  public int getSafeInsetBottom() {
    return 0;
  }
}
