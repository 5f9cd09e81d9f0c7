package android.os;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public final class Bundle {}
