package android.content.res;

import android.util.DisplayMetrics;

/** Compile-time stand-in: only what the game's activity uses. */
public class Resources {
  public DisplayMetrics getDisplayMetrics() {
    return new DisplayMetrics();
  }
}
