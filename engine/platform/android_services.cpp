/*
 * Runs static Java methods of the game's activity through JNI. Each public function hands
 * callActivity a method name, a signature and a lambda that makes the one typed call; callActivity
 * looks up the class and method, runs the lambda and clears whatever the call threw. Only openLink
 * passes the outcome on to its caller.
 */
#include "engine/platform/android_services.h"

#include <SDL_system.h>
#include <jni.h>

#include "engine/platform/log.h"

namespace engine::platform::android {
namespace {

// Calls a static method of the game's activity class; false when the class or method is missing
// (one log line) or the call threw.
template <typename Call>
bool callActivity(const char* method, const char* signature, Call&& call) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  if (!env) return false;
  jclass cls = env->FindClass("com/castlebright/game/CastlebrightActivity");
  if (!cls) {
    // A failed lookup leaves a Java exception pending, and few JNI calls are allowed until it is
    // cleared.
    env->ExceptionClear();
    log::error("android: the game's activity class is missing");
    return false;
  }
  jmethodID id = env->GetStaticMethodID(cls, method, signature);
  if (!id) {
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    log::error(std::string("android: the activity has no ") + method);
    return false;
  }
  bool ok = call(env, cls, id);
  // After a throw the lambda's return value means nothing, so it is overruled here.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    ok = false;
  }
  env->DeleteLocalRef(cls);
  return ok;
}

}  // namespace

bool openLink(const std::string& url) {
  return callActivity("openLink", "(Ljava/lang/String;)Z", [&](JNIEnv* env, jclass cls, jmethodID id) {
    jstring text = env->NewStringUTF(url.c_str());
    const bool opened = env->CallStaticBooleanMethod(cls, id, text) == JNI_TRUE;
    env->DeleteLocalRef(text);
    return opened;
  });
}

void vibrate(int milliseconds, float strength) {
  callActivity("vibrate", "(IF)V", [&](JNIEnv* env, jclass cls, jmethodID id) {
    // The casts must match (IF) in the signature, as the variadic call cannot check them.
    env->CallStaticVoidMethod(cls, id, static_cast<jint>(milliseconds), static_cast<jfloat>(strength));
    return true;
  });
}

void showAdSlot(bool shown) {
  callActivity("showBanner", "(Z)V", [&](JNIEnv* env, jclass cls, jmethodID id) {
    env->CallStaticVoidMethod(cls, id, static_cast<jboolean>(shown));
    return true;
  });
}

}  // namespace engine::platform::android
