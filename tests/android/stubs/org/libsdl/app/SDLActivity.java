package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

/** Compile-time stand-in for SDL's activity (its sources come with SDL): what the game overrides. */
public class SDLActivity extends Activity {
  @Override
  protected void onCreate(Bundle savedInstanceState) {}

  protected String[] getLibraries() {
    return new String[0];
  }

  protected String[] getArguments() {
    return new String[0];
  }
}
