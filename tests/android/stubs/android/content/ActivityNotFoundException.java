package android.content;

/** Compile-time stand-in: only what the game's activity uses. */
public class ActivityNotFoundException extends RuntimeException {
  private static final long serialVersionUID = 1L;
}
