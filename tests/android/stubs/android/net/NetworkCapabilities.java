package android.net;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public final class NetworkCapabilities {
    public static final int NET_CAPABILITY_INTERNET = 12;
    public static final int TRANSPORT_CELLULAR = 0;
    public boolean hasCapability(int capability) { return false; }
    public boolean hasTransport(int transportType) { return false; }
}
