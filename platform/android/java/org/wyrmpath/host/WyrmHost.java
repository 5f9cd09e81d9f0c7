package org.wyrmpath.host;

import android.app.Activity;
import android.content.Context;
import android.net.ConnectivityManager;
import android.net.Network;
import android.net.NetworkCapabilities;
import android.os.Build;
import android.os.VibrationEffect;
import android.os.Vibrator;

/**
 * The host the game talks to. The game calls these static methods on its own thread (SDL's main
 * thread, not the UI thread) and never waits for an answer: each must return at once and do its
 * work where it belongs (runOnUiThread for views and advert SDKs). Answers go back through
 * {@link #SendMessage}, from any thread; the game takes them at the start of its next frame.
 *
 * The advert methods are left for the studio to fill with its advert SDK. Vibration, reachability
 * and quitting are complete.
 */
public final class WyrmHost {
    /** The game object that receives the host's messages. */
    public static final String RECEIVER = "PeloraAdsManager";

    private static volatile Activity activity;
    private static volatile int insetTop, insetBottom;

    private WyrmHost() {}

    /** Called by the activity in onCreate, before the game starts. */
    public static void attach(Activity a) {
        activity = a;
    }

    // ---- adverts ------------------------------------------------------------------------------

    /** Shows banner number num: 0 is the ordinary banner, 100 the privacy entry. */
    public static void ShowBanner(int num) {
        // Fill in: show the banner (or the privacy page for 100) on the UI thread.
    }

    /** Hides banner number num. The name is the game's. */
    public static void VisableBanner(int num) {
        // Fill in: hide the banner on the UI thread.
    }

    /** Shows an interstitial if one is loaded; nothing is reported back. */
    public static void ShowChaPing() {
        // Fill in: show an interstitial on the UI thread.
    }

    /**
     * Shows a rewarded video. When the player earns the reward, send "VideoRewardCallBack"; when
     * the video cannot be shown or is skipped, send "VideoRewardFail". Send exactly one of them per
     * video: the game keeps one pending video and a second answer pays nothing.
     */
    public static void ShowVideo() {
        // Fill in: show the video with the advert SDK and answer from its callbacks. Without an
        // SDK the player would wait for ever, so the default is a refusal.
        VideoRewardFail();
    }

    /** Opens the more-games page of the store. */
    public static void MoreGame() {
        // Fill in: open the store's more-games page.
    }

    // ---- application and device ---------------------------------------------------------------

    /** Quits the application; code is 1. */
    public static void OutGame(int code) {
        Activity a = activity;
        if (a != null) a.runOnUiThread(a::finishAffinity);
    }

    /** Vibrates for ms milliseconds (needs android.permission.VIBRATE). */
    public static void createVibrator(int ms) {
        Activity a = activity;
        if (a == null || ms <= 0) return;
        Vibrator v = (Vibrator) a.getSystemService(Context.VIBRATOR_SERVICE);
        if (v == null || !v.hasVibrator()) return;
        if (Build.VERSION.SDK_INT >= 26) {
            v.vibrate(VibrationEffect.createOneShot(ms, VibrationEffect.DEFAULT_AMPLITUDE));
        } else {
            v.vibrate(ms);
        }
    }

    /**
     * The network the game can reach the internet through: 0 none, 1 a carrier data network,
     * 2 a local network (Wi-Fi, Ethernet). Asked at most once a frame, so it must be quick
     * (needs android.permission.ACCESS_NETWORK_STATE).
     */
    public static int GetReachability() {
        Activity a = activity;
        if (a == null) return 0;
        ConnectivityManager cm = (ConnectivityManager) a.getSystemService(Context.CONNECTIVITY_SERVICE);
        if (cm == null) return 0;
        Network n = cm.getActiveNetwork();
        NetworkCapabilities caps = n == null ? null : cm.getNetworkCapabilities(n);
        if (caps == null || !caps.hasCapability(NetworkCapabilities.NET_CAPABILITY_INTERNET)) return 0;
        if (caps.hasTransport(NetworkCapabilities.TRANSPORT_CELLULAR)) return 1;
        return 2;
    }

    /** The window's inset at the top (the status bar, a notch), in pixels; asked at the start. */
    public static int GetSafeAreaTop() {
        return insetTop;
    }

    /** The window's inset at the bottom (a gesture or navigation bar), in pixels. */
    public static int GetSafeAreaBottom() {
        return insetBottom;
    }

    /** Called by the activity whenever the window's insets change. */
    static void setInsets(int top, int bottom) {
        insetTop = Math.max(0, top);
        insetBottom = Math.max(0, bottom);
    }

    // ---- messages to the game -----------------------------------------------------------------

    /**
     * Queues message (with one text argument) for the game object named object; null or empty
     * object means {@link #RECEIVER}. Safe from any thread; the game handles queued messages in
     * the order they were sent, on its own thread. Implemented by the game's native library.
     */
    public static native void SendMessage(String object, String message, String arg);

    public static void VideoRewardCallBack() {
        SendMessage(RECEIVER, "VideoRewardCallBack", "");
    }

    public static void VideoRewardFail() {
        SendMessage(RECEIVER, "VideoRewardFail", "");
    }

    /** Reports the distribution channel; the game shows "debug" until one is sent. */
    public static void SendChannelInfo(String channel) {
        SendMessage(RECEIVER, "SendChannelInfo", channel);
    }
}
