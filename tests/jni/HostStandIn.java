package trapworlds.test;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the phone's host activity in the desktop JVM test: the same static methods, each
 * recording its call. A rewarded video is "watched" on a thread of its own, which reports back through
 * the native callback as the real activity's advert service would.
 */
public final class HostStandIn {
  private static final List<String> calls = new ArrayList<>();

  static native void onHostCallback(String operation, String argument);

  static native void onSafeArea(int left, int top, int right, int bottom, float dpi);

  private static synchronized void record(String call) {
    calls.add(call);
  }

  /** Every call so far, one "method(arg, ...)" a line, oldest first. */
  public static synchronized String calls() {
    return String.join("\n", calls);
  }

  public static synchronized void clear() {
    calls.clear();
  }

  public static void showAdInGame(String placement) {
    record("showAdInGame(" + placement + ")");
  }

  public static void showVideoInGame() throws InterruptedException {
    record("showVideoInGame()");
    Thread viewer = new Thread(() -> onHostCallback("viewsuccess", ""), "advert viewer");
    viewer.start();
    // Waits so the test knows when the answer is in; the game thread is inside this call meanwhile.
    viewer.join();
  }

  public static void exitGame(String kind) {
    record("exitGame(" + kind + ")");
  }

  public static void showBannerInGame() {
    record("showBannerInGame()");
  }

  public static void hideBannerInGame() {
    record("hideBannerInGame()");
  }

  /** Has no service behind it here: a host method that fails. */
  public static void JavaStar() {
    record("JavaStar()");
    throw new IllegalStateException("no rating service");
  }

  public static void QuitGame() {
    record("QuitGame()");
  }

  /** The display's insets and density ("left,top,right,bottom,dpi"), sent from a Java thread. */
  public static void sendSafeArea(String insetsAndDpi) throws InterruptedException {
    String[] v = insetsAndDpi.split(",");
    Thread sender =
        new Thread(
            () ->
                onSafeArea(
                    Integer.parseInt(v[0]),
                    Integer.parseInt(v[1]),
                    Integer.parseInt(v[2]),
                    Integer.parseInt(v[3]),
                    Float.parseFloat(v[4])),
            "display listener");
    sender.start();
    sender.join();
  }

  /** The advert switch, sent from a Java thread at any time. */
  public static void sendSwitch(String value) throws InterruptedException {
    Thread sender = new Thread(() -> onHostCallback("SwitchPay", value), "switch sender");
    sender.start();
    sender.join();
  }
}
