package com.trapworlds.game;

import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.util.DisplayMetrics;
import android.view.DisplayCutout;
import android.view.RoundedCorner;
import android.view.WindowInsets;
import android.view.WindowManager;
import java.io.File;
import java.io.IOException;
import org.libsdl.app.SDLActivity;

/**
 * The game's host activity. SDL's activity loads the game's native library (libmain.so) and runs the
 * game on a thread of its own; the game reaches this class by its static methods, by name with string
 * arguments (the JNI host bridge), and answers come back through the two native methods, which the
 * library registers when it starts.
 *
 * <p>An advert service plugs in by overriding {@link #adverts()}.
 */
public class TrapworldsActivity extends SDLActivity implements HostMethods.Shell {
  private static volatile HostMethods host;
  private volatile int[] safeInsets = {0, 0, 0, 0};
  private volatile float dpi;
  private File assets;

  /** A host bridge operation and its argument; registered by the native library. */
  static native void onHostCallback(String operation, String argument);

  /** The display's insets in pixels and its density; registered by the native library. */
  static native void onSafeArea(int left, int top, int right, int bottom, float dpi);

  /** The advert service; none by default. */
  protected Adverts adverts() {
    return new NoAdverts(this::confirmQuit);
  }

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    try {
      // The game reads its assets as files: unpacked before its library starts.
      assets = AssetUnpacker.unpack(getAssets(), getFilesDir(), BuildConfig.VERSION_CODE);
    } catch (IOException e) {
      throw new IllegalStateException("cannot unpack the game's assets", e);
    }
    host = new HostMethods(this, adverts(), BuildConfig.STORE_LINK, TrapworldsActivity::callGame);
    super.onCreate(savedInstanceState);
    if (Build.VERSION.SDK_INT >= 28) {
      // Drawn under the notch too: the game keeps its buttons inside the safe area it is told.
      WindowManager.LayoutParams attributes = getWindow().getAttributes();
      attributes.layoutInDisplayCutoutMode =
          WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
      getWindow().setAttributes(attributes);
    }
    getWindow()
        .getDecorView()
        .setOnApplyWindowInsetsListener(
            (view, insets) -> {
              measure(insets);
              return view.onApplyWindowInsets(insets);
            });
  }

  @Override
  protected String[] getLibraries() {
    return new String[] {"SDL2", "SDL2_image", "SDL2_ttf", "main"};
  }

  @Override
  protected String[] getArguments() {
    return new String[] {
      "--platform", "android",
      "--assets", assets.getPath(),
      "--data-dir", getFilesDir().getPath(),
      "--app-id", BuildConfig.APPLICATION_ID
    };
  }

  // The host methods: the game calls them on its own thread.

  public static void showAdInGame(String placement) {
    host.showAdInGame(placement);
  }

  public static void showVideoInGame() {
    host.showVideoInGame();
  }

  public static void exitGame(String kind) {
    host.exitGame(kind);
  }

  public static void showBannerInGame() {
    host.showBannerInGame();
  }

  public static void hideBannerInGame() {
    host.hideBannerInGame();
  }

  public static void JavaStar() {
    host.javaStar();
  }

  public static void QuitGame() {
    host.quitGame();
  }

  public static void sendSafeArea() {
    host.sendSafeArea();
  }

  // What the host methods need of the activity.

  @Override
  public void runOnUi(Runnable task) {
    runOnUiThread(task);
  }

  @Override
  public void quit() {
    finish();
  }

  @Override
  public void openLink(String url) {
    try {
      startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
    } catch (ActivityNotFoundException e) {
      // No store and no browser on this device: nothing to open.
    }
  }

  @Override
  public void reportSafeArea() {
    int[] insets = safeInsets;
    try {
      onSafeArea(insets[0], insets[1], insets[2], insets[3], dpi);
    } catch (UnsatisfiedLinkError e) {
      // The library has not started listening yet; it asks again when it does.
    }
  }

  private static void callGame(String operation, String argument) {
    try {
      onHostCallback(operation, argument);
    } catch (UnsatisfiedLinkError e) {
      // The game is not running: nothing to tell.
    }
  }

  private void measure(WindowInsets insets) {
    int[] measured = {0, 0, 0, 0};
    if (Build.VERSION.SDK_INT >= 28) {
      DisplayCutout cutout = insets.getDisplayCutout();
      if (cutout != null) {
        measured =
            new int[] {
              cutout.getSafeInsetLeft(),
              cutout.getSafeInsetTop(),
              cutout.getSafeInsetRight(),
              cutout.getSafeInsetBottom()
            };
      }
    }
    if (Build.VERSION.SDK_INT >= 31) {
      // A rounded corner of radius r cuts about 0.3 r into a square put in it: each side keeps that
      // far from the rounder of its two corners.
      int topLeft = cornerCut(insets, RoundedCorner.POSITION_TOP_LEFT);
      int topRight = cornerCut(insets, RoundedCorner.POSITION_TOP_RIGHT);
      int bottomLeft = cornerCut(insets, RoundedCorner.POSITION_BOTTOM_LEFT);
      int bottomRight = cornerCut(insets, RoundedCorner.POSITION_BOTTOM_RIGHT);
      measured[0] = Math.max(measured[0], Math.max(topLeft, bottomLeft));
      measured[1] = Math.max(measured[1], Math.max(topLeft, topRight));
      measured[2] = Math.max(measured[2], Math.max(topRight, bottomRight));
      measured[3] = Math.max(measured[3], Math.max(bottomLeft, bottomRight));
    }
    DisplayMetrics metrics = getResources().getDisplayMetrics();
    dpi = Math.max(metrics.xdpi, metrics.ydpi);
    safeInsets = measured;
    reportSafeArea();
  }

  private static int cornerCut(WindowInsets insets, int position) {
    RoundedCorner corner = insets.getRoundedCorner(position);
    return corner == null ? 0 : (int) Math.ceil(corner.getRadius() * (1 - Math.sqrt(0.5)));
  }

  private void confirmQuit() {
    new AlertDialog.Builder(this)
        .setMessage("Quit Trapworlds?")
        .setPositiveButton("Quit", (dialog, which) -> finish())
        .setNegativeButton("Play on", null)
        .show();
  }
}
