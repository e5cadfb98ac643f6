package android.view;

/** Compile-time stand-in: only what the game's activity uses. */
public final class WindowInsets {
  public DisplayCutout getDisplayCutout() {
    return null;
  }

  public RoundedCorner getRoundedCorner(int position) {
    return null;
  }
}
