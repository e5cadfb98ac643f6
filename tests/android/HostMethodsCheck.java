package com.trapworlds.game;

import android.content.res.AssetManager;
import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * The phone activity's plain-Java parts on the desktop JVM (Android's classes are compile-time
 * stand-ins): each host method reaches the advert service on the UI thread and its answers reach the
 * game as the bridge's operations; the assets are unpacked once per version, whole. Exits non-zero,
 * naming the first difference, when something is wrong.
 */
public final class HostMethodsCheck {
  private static final List<String> seen = new ArrayList<>();

  private static void expect(boolean ok, String what) {
    if (!ok) {
      System.err.println("HostMethodsCheck: " + what + "; seen: " + seen);
      System.exit(1);
    }
  }

  /** Records what reaches it; the UI thread is a queue run when the test says. */
  private static final class Recorder implements HostMethods.Shell, Adverts {
    final List<Runnable> uiQueue = new ArrayList<>();
    Adverts.Reports reports;

    @Override
    public void runOnUi(Runnable task) {
      uiQueue.add(task);
    }

    void runUi() {
      for (Runnable r : new ArrayList<>(uiQueue)) r.run();
      uiQueue.clear();
    }

    @Override
    public void quit() {
      seen.add("quit");
    }

    @Override
    public void openLink(String url) {
      seen.add("open " + url);
    }

    @Override
    public void reportSafeArea() {
      seen.add("safe area");
    }

    @Override
    public void start(Adverts.Reports r) {
      reports = r;
    }

    @Override
    public void showInterstitial(String placement) {
      seen.add("interstitial " + placement);
    }

    @Override
    public void showRewardedVideo() {
      seen.add("video");
      reports.rewardedVideoWatched();
    }

    @Override
    public void showBanner() {
      seen.add("banner");
    }

    @Override
    public void hideBanner() {
      seen.add("no banner");
    }

    @Override
    public void showExitPrompt(String kind, Runnable quit) {
      seen.add("exit prompt " + kind);
      quit.run();
    }
  }

  private static void hostMethods() {
    Recorder r = new Recorder();
    HostMethods host =
        new HostMethods(r, r, "https://store.example/app", (op, arg) -> seen.add(op + "(" + arg + ")"));
    host.showAdInGame("show");
    expect(seen.isEmpty(), "the advert waits for the UI thread");
    r.runUi();
    host.showVideoInGame();
    host.showBannerInGame();
    host.hideBannerInGame();
    host.javaStar();
    host.exitGame("2");
    host.quitGame();
    r.runUi();
    r.reports.advertSwitch(3);
    host.sendSafeArea();
    expect(
        seen.equals(
            List.of(
                "interstitial show",
                "video",
                "viewsuccess()",
                "banner",
                "no banner",
                "open https://store.example/app",
                "exit prompt 2",
                "quit",
                "quit",
                "SwitchPay(3)",
                "safe area")),
        "host methods in order");
    seen.clear();
    // Without a store link the rating button opens nothing; without adverts nothing is granted.
    Recorder plain = new Recorder();
    HostMethods bare = new HostMethods(plain, new NoAdverts(() -> seen.add("own prompt")), "", (op, arg) -> seen.add(op));
    bare.javaStar();
    bare.showVideoInGame();
    bare.exitGame("2");
    plain.runUi();
    expect(seen.equals(List.of("own prompt")), "no adverts: only the activity's own exit prompt");
  }

  /** Assets from a map of path to text ("scenes/a.json"). */
  private static class Packed extends AssetManager {
    final Map<String, String> files = new TreeMap<>();

    @Override
    public String[] list(String path) {
      String prefix = path.isEmpty() ? "" : path + "/";
      List<String> names = new ArrayList<>();
      for (String f : files.keySet()) {
        if (!f.startsWith(prefix)) continue;
        String name = f.substring(prefix.length()).split("/")[0];
        if (!names.contains(name)) names.add(name);
      }
      return names.toArray(new String[0]);
    }

    @Override
    public InputStream open(String path) throws IOException {
      String text = files.get(path);
      if (text == null) throw new IOException(path);
      return new ByteArrayInputStream(text.getBytes(StandardCharsets.UTF_8));
    }
  }

  private static String read(File f) throws IOException {
    return new String(Files.readAllBytes(f.toPath()), StandardCharsets.UTF_8);
  }

  private static void deleteAll(File f) {
    File[] children = f.listFiles();
    if (children != null) for (File c : children) deleteAll(c);
    f.delete();
  }

  private static void assets() throws IOException {
    File files = Files.createTempDirectory("trapworlds-assets").toFile();
    try {
      Packed packed = new Packed();
      packed.files.put("project.json", "{}");
      packed.files.put("scenes/Main Menu.json", "menu");
      File v1 = AssetUnpacker.unpack(packed, files, 1);
      expect(read(new File(v1, "scenes/Main Menu.json")).equals("menu"), "unpacked whole");
      packed.files.put("scenes/Main Menu.json", "changed");
      expect(AssetUnpacker.unpack(packed, files, 1).equals(v1), "once per version");
      expect(read(new File(v1, "scenes/Main Menu.json")).equals("menu"), "left alone within a version");
      // A start cut off while unpacking leaves a partial copy; the next start makes a fresh one.
      new File(files, "assets-2.partial/stale").mkdirs();
      File v2 = AssetUnpacker.unpack(packed, files, 2);
      expect(read(new File(v2, "scenes/Main Menu.json")).equals("changed"), "a new version unpacks again");
      expect(!new File(v2, "stale").exists(), "nothing of a cut-off copy");
      expect(!v1.exists(), "the old version's assets go");
      // A missing file fails the unpacking and leaves no version folder that looks whole.
      Packed broken = new Packed() {
        @Override
        public InputStream open(String path) throws IOException {
          throw new IOException("unreadable " + path);
        }
      };
      broken.files.put("project.json", "{}");
      boolean failed = false;
      try {
        AssetUnpacker.unpack(broken, files, 3);
      } catch (IOException e) {
        failed = true;
      }
      expect(failed && !new File(files, "assets-3").exists(), "a failed unpacking leaves no version folder");
    } finally {
      deleteAll(files);
    }
  }

  public static void main(String[] args) throws IOException {
    hostMethods();
    assets();
    System.out.println("HostMethodsCheck: all as expected");
  }
}
