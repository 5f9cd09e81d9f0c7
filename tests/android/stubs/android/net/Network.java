package android.net;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public class Network {}
