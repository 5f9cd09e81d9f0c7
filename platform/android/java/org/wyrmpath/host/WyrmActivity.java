package org.wyrmpath.host;

import android.graphics.Insets;
import android.os.Build;
import android.os.Bundle;
import android.view.View;
import android.view.WindowInsets;
import java.util.Locale;
import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, with the host attached before the game's native code starts, and
 * the game told where its data is. The game reads its assets straight from this app's package
 * (a zip archive; they sit under assets/ in it) and keeps the player's progress in the app's own
 * files folder.
 */
public class WyrmActivity extends SDLActivity {
    @Override
    protected void onCreate(Bundle savedInstanceState) {
        WyrmHost.attach(this);
        super.onCreate(savedInstanceState);
        // The insets of a notch and of the system bars, which the game keeps clear.
        View root = getWindow().getDecorView();
        root.setOnApplyWindowInsetsListener((v, insets) -> {
            if (Build.VERSION.SDK_INT >= 30) {
                Insets bars = insets.getInsets(WindowInsets.Type.systemBars() | WindowInsets.Type.displayCutout());
                WyrmHost.setInsets(bars.top, bars.bottom);
            } else {
                WyrmHost.setInsets(insets.getSystemWindowInsetTop(), insets.getSystemWindowInsetBottom());
            }
            return v.onApplyWindowInsets(insets);
        });
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    /** The command line the game's SDL_main receives. */
    @Override
    protected String[] getArguments() {
        return new String[] {
            "--assets", getApplicationInfo().sourceDir + "/assets",
            "--data-dir", getFilesDir().getAbsolutePath(),
            "--lang", Locale.getDefault().toLanguageTag(),
        };
    }
}
