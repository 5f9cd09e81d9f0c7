package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

/** Stand-in for SDL2's activity (2.26): the members the game's activity overrides. */
public class SDLActivity extends Activity {
    protected void onCreate(Bundle savedInstanceState) {}
    protected String[] getLibraries() { return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_net", "SDL2_ttf", "main"}; }
    protected String[] getArguments() { return new String[0]; }
}
