package android.app;

import android.content.DialogInterface;

/** Compile-time stand-in: only what the game's activity uses. */
public class AlertDialog {
  public static class Builder {
    public Builder(Activity context) {}

    public Builder setMessage(CharSequence message) {
      return this;
    }

    public Builder setPositiveButton(CharSequence text, DialogInterface.OnClickListener listener) {
      return this;
    }

    public Builder setNegativeButton(CharSequence text, DialogInterface.OnClickListener listener) {
      return this;
    }

    public AlertDialog show() {
      return new AlertDialog();
    }
  }
}
