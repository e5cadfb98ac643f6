package com.trapworlds.game;

/**
 * What the game's requests do on the phone. The game calls the activity's static methods by name with
 * string arguments, on its own thread; they land here and go on to the UI thread, where the advert
 * service and the system live. Answers go back through {@link Game}, from any thread.
 */
public final class HostMethods {
  /** The game's side of the bridge: its native callbacks. */
  public interface Game {
    /** An operation of the game's host bridge and its argument ("viewsuccess", "SwitchPay"). */
    void call(String operation, String argument);
  }

  /** What the activity does for the host methods. */
  public interface Shell {
    void runOnUi(Runnable task);

    /** Ends the app. */
    void quit();

    /** Opens a web link with the system's handler. */
    void openLink(String url);

    /** Tells the game the display's safe area again. */
    void reportSafeArea();
  }

  private final Shell shell;
  private final Adverts adverts;
  private final String storeLink;

  public HostMethods(Shell shell, Adverts adverts, String storeLink, Game game) {
    this.shell = shell;
    this.adverts = adverts;
    this.storeLink = storeLink;
    adverts.start(
        new Adverts.Reports() {
          @Override
          public void rewardedVideoWatched() {
            game.call("viewsuccess", "");
          }

          @Override
          public void advertSwitch(int value) {
            game.call("SwitchPay", Integer.toString(value));
          }
        });
  }

  public void showAdInGame(String placement) {
    shell.runOnUi(() -> adverts.showInterstitial(placement));
  }

  public void showVideoInGame() {
    shell.runOnUi(adverts::showRewardedVideo);
  }

  public void exitGame(String kind) {
    shell.runOnUi(() -> adverts.showExitPrompt(kind, shell::quit));
  }

  public void showBannerInGame() {
    shell.runOnUi(adverts::showBanner);
  }

  public void hideBannerInGame() {
    shell.runOnUi(adverts::hideBanner);
  }

  /** The rating button's method: the game's store page. */
  public void javaStar() {
    if (!storeLink.isEmpty()) shell.runOnUi(() -> shell.openLink(storeLink));
  }

  public void quitGame() {
    shell.runOnUi(shell::quit);
  }

  public void sendSafeArea() {
    shell.reportSafeArea();
  }
}
