package android.app;

import android.content.Intent;
import android.content.res.AssetManager;
import android.content.res.Resources;
import android.os.Bundle;
import android.view.Window;
import java.io.File;

/** Compile-time stand-in: only what the game's activity uses. */
public class Activity {
  protected void onCreate(Bundle savedInstanceState) {}

  public Window getWindow() {
    return new Window();
  }

  public void runOnUiThread(Runnable action) {
    action.run();
  }

  public void finish() {}

  public void startActivity(Intent intent) {}

  public Resources getResources() {
    return new Resources();
  }

  public File getFilesDir() {
    return new File(".");
  }

  public AssetManager getAssets() {
    return new AssetManager();
  }
}
