package com.trapworlds.game;

/**
 * The game with no advert service: interstitials and banners show nothing, a rewarded video is never
 * reported watched (so nothing is granted for one), and the exit prompt is the activity's own.
 */
public class NoAdverts implements Adverts {
  private final Runnable exitPrompt;

  /** {@code exitPrompt} asks the player whether to quit. */
  public NoAdverts(Runnable exitPrompt) {
    this.exitPrompt = exitPrompt;
  }

  @Override
  public void start(Reports reports) {}

  @Override
  public void showInterstitial(String placement) {}

  @Override
  public void showRewardedVideo() {}

  @Override
  public void showBanner() {}

  @Override
  public void hideBanner() {}

  @Override
  public void showExitPrompt(String kind, Runnable quit) {
    exitPrompt.run();
  }
}
