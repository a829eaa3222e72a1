package com.castlebright.game;

import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.os.VibrationEffect;
import android.os.Vibrator;
import android.view.View;
import android.view.WindowManager;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity runs the native game (libmain.so, the same CMake build as
 * the desktop), and this class adds what the phone offers the engine: store pages through a view
 * intent, the vibration motor, the advert slot, immersive full screen and the back key. Pausing
 * reaches the game as SDL's background events, on which the session saves progress at once.
 */
public class CastlebrightActivity extends SDLActivity {
    private static CastlebrightActivity current;
    private AdSlot adSlot;

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
        adSlot = new AdSlot(this);
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
        hideSystemBars();
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus) hideSystemBars();  // the bars come back after a dialog or a swipe
    }

    private void hideSystemBars() {
        getWindow().getDecorView().setSystemUiVisibility(
            View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY | View.SYSTEM_UI_FLAG_FULLSCREEN
            | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_STABLE
            | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN);
    }

    // The back key goes to the game (as SDL's AC_BACK key, which the engine reads as Key::Back);
    // the game decides whether it closes a popup or leaves a scene. It never finishes the activity.
    @Override
    public void onBackPressed() {
        // SDL's activity forwards the key to the native side before this is reached; nothing more.
    }

    // ---- Called from native code (engine/platform/android_services.cpp) --------------------

    /** Opens an https address (a store page) in the app that claims it. False when none does. */
    public static boolean openLink(final String url) {
        final CastlebrightActivity activity = current;
        if (activity == null || url == null || !url.startsWith("https://")) return false;
        try {
            Intent intent = new Intent(Intent.ACTION_VIEW, Uri.parse(url));
            intent.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
            activity.startActivity(intent);
            return true;
        } catch (ActivityNotFoundException e) {
            return false;
        }
    }

    /** One short rumble; strength 0..1. Nothing on a device without a motor. */
    public static void vibrate(int milliseconds, float strength) {
        final CastlebrightActivity activity = current;
        if (activity == null) return;
        Vibrator vibrator = (Vibrator) activity.getSystemService(VIBRATOR_SERVICE);
        if (vibrator == null || !vibrator.hasVibrator()) return;
        long ms = Math.max(1, milliseconds);
        if (Build.VERSION.SDK_INT >= 26) {
            int amplitude = Math.max(1, Math.min(255, Math.round(strength * 255)));
            vibrator.vibrate(VibrationEffect.createOneShot(ms, amplitude));
        } else {
            vibrator.vibrate(ms);
        }
    }

    /** The advert network's slot: shows or hides the banner a mobile network fills. */
    public static void showBanner(final boolean show) {
        final CastlebrightActivity activity = current;
        if (activity == null) return;
        activity.runOnUiThread(() -> activity.adSlot.setBannerShown(show));
    }
}
