package com.trapworlds.game;

/**
 * The places an advert service plugs into. The activity calls these on the UI thread when the game
 * asks; an implementation shows what it has and reports back through {@link Reports}. Replace
 * {@link TrapworldsActivity#adverts()} to return one; the game runs without any ({@link NoAdverts}).
 */
public interface Adverts {
  /** What an advert service tells the game. Callable on any thread. */
  interface Reports {
    /** A rewarded video was watched to the end: the game grants the reward of the offer. */
    void rewardedVideoWatched();

    /** The advert switch, a whole number the service decides on (the game keeps it). */
    void advertSwitch(int value);
  }

  /** Called once, before any other method. */
  void start(Reports reports);

  /** An interstitial at a placement: "show" at deaths and pauses, "main" at world selection. */
  void showInterstitial(String placement);

  /** A rewarded video; report {@link Reports#rewardedVideoWatched()} only if it was watched whole. */
  void showRewardedVideo();

  void showBanner();

  void hideBanner();

  /**
   * The exit prompt (the game asks with a kind, "2"); {@code quit} ends the app if the player
   * confirms.
   */
  void showExitPrompt(String kind, Runnable quit);
}
