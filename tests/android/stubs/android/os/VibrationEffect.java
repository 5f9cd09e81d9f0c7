package android.os;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public abstract class VibrationEffect {
    public static final int DEFAULT_AMPLITUDE = -1;
    public static VibrationEffect createOneShot(long milliseconds, int amplitude) { return null; }
}
