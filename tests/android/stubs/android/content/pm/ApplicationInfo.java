package android.content.pm;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public class ApplicationInfo {
    public String sourceDir = "base.apk";
}
