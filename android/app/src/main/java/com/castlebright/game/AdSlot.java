package com.castlebright.game;

import android.app.Activity;
import android.view.Gravity;
import android.view.View;
import android.widget.FrameLayout;

/**
 * The place a mobile advert network's banner goes: a strip across the top of the screen over
 * the game's view. Without a network's SDK in the build the strip stays empty and hidden, and
 * the game's own house adverts (drawn by the engine) are used instead.
 */
final class AdSlot {
    private final FrameLayout strip;

    AdSlot(Activity activity) {
        strip = new FrameLayout(activity);
        strip.setVisibility(View.GONE);
        FrameLayout.LayoutParams params = new FrameLayout.LayoutParams(
            FrameLayout.LayoutParams.MATCH_PARENT, FrameLayout.LayoutParams.WRAP_CONTENT, Gravity.TOP);
        activity.addContentView(strip, params);
    }

    /** The view a network's banner is added to. */
    FrameLayout view() { return strip; }

    void setBannerShown(boolean shown) {
        strip.setVisibility(shown && strip.getChildCount() > 0 ? View.VISIBLE : View.GONE);
    }
}
