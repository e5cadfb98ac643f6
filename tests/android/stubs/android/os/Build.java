package android.os;

/** Compile-time stand-in: only what the game's activity uses. */
public class Build {
  public static class VERSION {
    public static final int SDK_INT = 34;
  }
}
