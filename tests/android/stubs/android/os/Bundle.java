package android.os;

/** Compile-time stand-in: only what the game's activity uses. */
public final class Bundle {}
