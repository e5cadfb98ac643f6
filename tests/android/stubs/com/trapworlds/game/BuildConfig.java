package com.trapworlds.game;

/** Compile-time stand-in for the class Gradle generates from android/gradle.properties. */
public final class BuildConfig {
  public static final String APPLICATION_ID = "com.trapworlds.game";
  public static final int VERSION_CODE = 1;
  public static final String STORE_LINK = "https://play.google.com/store/apps/details?id=com.trapworlds.game";
}
