package android.util;

/** Compile-time stand-in: only what the game's activity uses. */
public class DisplayMetrics {
  public float xdpi;
  public float ydpi;
}
