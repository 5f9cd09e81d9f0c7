package android.os;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public class Build {
    public static class VERSION {
        public static final int SDK_INT = 29;
    }
}
