package android.net;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public class ConnectivityManager {
    public Network getActiveNetwork() { return null; }
    public NetworkCapabilities getNetworkCapabilities(Network network) { return null; }
}
