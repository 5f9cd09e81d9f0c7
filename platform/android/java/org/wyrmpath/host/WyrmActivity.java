package org.wyrmpath.host;

import android.os.Bundle;
import org.libsdl.app.SDLActivity;

/** The game's activity: SDL's, with the host attached before the game's native code starts. */
public class WyrmActivity extends SDLActivity {
    @Override
    protected void onCreate(Bundle savedInstanceState) {
        WyrmHost.attach(this);
        super.onCreate(savedInstanceState);
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }
}
