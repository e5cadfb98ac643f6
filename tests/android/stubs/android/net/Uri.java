package android.net;

/** Compile-time stand-in: only what the game's activity uses. */
public abstract class Uri {
  public static Uri parse(String uriString) {
    return null;
  }
}
