package org.wyrmpath.host;

import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for the host class with the same methods, for a desktop Java VM: each call is
 * written down as "Method(args)" for the test to read back, and the test can make the "host"
 * answer from a thread of its own.
 */
public final class WyrmHost {
    public static final String RECEIVER = "PeloraAdsManager";

    private static final List<String> calls = new ArrayList<>();
    private static final List<String> callThreads = new ArrayList<>();
    private static int reachability = 2;
    private static int safeTop = 90, safeBottom = 24;

    private WyrmHost() {}

    private static synchronized void record(String call) {
        calls.add(call);
        callThreads.add(Thread.currentThread().getName());
    }

    private static String quote(String s) {
        return "\"" + s.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
    }

    public static void ShowBanner(int num) { record("ShowBanner(" + num + ")"); }
    public static void VisableBanner(int num) { record("VisableBanner(" + num + ")"); }
    public static void ShowChaPing() { record("ShowChaPing()"); }
    public static void ShowVideo() { record("ShowVideo()"); }
    public static void MoreGame() { record("MoreGame()"); }
    public static void OutGame(int code) { record("OutGame(" + code + ")"); }
    public static void createVibrator(int ms) { record("createVibrator(" + ms + ")"); }
    public static int GetReachability() {
        record("GetReachability()");
        return reachability;
    }
    public static int GetSafeAreaTop() {
        record("GetSafeAreaTop()");
        return safeTop;
    }
    public static int GetSafeAreaBottom() {
        record("GetSafeAreaBottom()");
        return safeBottom;
    }

    public static native void SendMessage(String object, String message, String arg);

    // ---- only in the stand-in -----------------------------------------------------------------

    /** A method outside the game's list, reached by name with every kind of argument. */
    public static void Echo(String text, int n, boolean flag) {
        record("Echo(" + quote(text) + ", " + n + ", " + flag + ")");
    }

    public static void Boom(int n) {
        record("Boom(" + n + ")");
        throw new IllegalStateException("host broke on " + n);
    }

    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        callThreads.clear();
        return out;
    }

    public static synchronized String[] takeCallThreads() {
        String[] out = callThreads.toArray(new String[0]);
        callThreads.clear();
        return out;
    }

    public static void setReachability(int value) { reachability = value; }
    public static void setSafeArea(int top, int bottom) {
        safeTop = top;
        safeBottom = bottom;
    }

    /**
     * Sends the messages (object, message, arg, object, message, arg, ...) in order from a new
     * thread and waits for it. Returns the text of what the thread threw, or null.
     */
    public static String sendFromThread(String[] triples) throws InterruptedException {
        final String[] thrown = {null};
        Thread t = new Thread(() -> {
            try {
                for (int i = 0; i + 2 < triples.length; i += 3) SendMessage(triples[i], triples[i + 1], triples[i + 2]);
            } catch (Throwable e) {
                thrown[0] = e.toString();
            }
        }, "host-sender");
        t.start();
        t.join();
        return thrown[0];
    }
}
