package android.app;

import android.content.Context;
import android.content.pm.ApplicationInfo;
import android.view.Window;
import java.io.File;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public class Activity extends Context {
    public void runOnUiThread(Runnable action) { action.run(); }
    public void finishAffinity() {}
    public Object getSystemService(String name) { return null; }
    public Window getWindow() { return new Window(); }
    public ApplicationInfo getApplicationInfo() { return new ApplicationInfo(); }
    public File getFilesDir() { return new File("files"); }
}
