package android.os;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public abstract class Vibrator {
    public abstract boolean hasVibrator();
    public void vibrate(VibrationEffect vibe) {}
    public void vibrate(long milliseconds) {}
}
