package android.content;

/** Compile-time stand-in: only what the game's activity uses. */
public interface DialogInterface {
  interface OnClickListener {
    void onClick(DialogInterface dialog, int which);
  }
}
