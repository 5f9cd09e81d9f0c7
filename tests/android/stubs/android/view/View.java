package android.view;

/** Stand-in: only the members the game's Java uses, with the platform's signatures. */
public class View {
    public interface OnApplyWindowInsetsListener {
        WindowInsets onApplyWindowInsets(View v, WindowInsets insets);
    }
    public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener listener) {}
    public WindowInsets onApplyWindowInsets(WindowInsets insets) { return insets; }
}
