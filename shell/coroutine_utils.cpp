/*
 * Runs tasks on one shared hidden host, made when a start finds no usable one. The two CallWait
 * functions first try to finish at once, and wrap the callback in a small task only when there is
 * something to wait for. That task goes through StartCoroutine to the host.
 */
#include "shell/coroutine_utils.h"

namespace oak::FernWick::Coroutine {

engine::Ref<CoroutineBehaviour> CoroutineUtils::monoBehaviour;

bool CoroutineUtils::IsValid() {
  CoroutineBehaviour* host = monoBehaviour.Get();
  // A host already marked for destruction counts as missing, so StartCoroutine makes a new one.
  return host && host->gameObject() && !host->IsPendingDestroy();
}

void CoroutineUtils::Init() {
  engine::GameObject* go = engine::GameObject::Create("CoroutineBehaviour");
  if (!go) return;
  go->SetHidden(true);
  monoBehaviour = go->Add<CoroutineBehaviour>();
  engine::GameObject::DontDestroyOnLoad(go);
}

engine::TaskHandle CoroutineUtils::StartCoroutine(engine::Task<> task) {
  if (!IsValid()) Init();
  // Read again because Init may have replaced the host; with none, the caller gets a default
  // handle.
  CoroutineBehaviour* host = monoBehaviour.Get();
  return host ? host->StartTask(std::move(task)) : engine::TaskHandle{};
}

namespace {
engine::Task<> WaitForCondition(std::function<bool()> condition, std::function<void()> callback) {
  co_await engine::Until(condition);
  if (callback) callback();
}
engine::Task<> WaitForSeconds(float seconds, std::function<void()> callback) {
  co_await engine::Seconds(seconds);
  if (callback) callback();
}
}  // namespace

void CoroutineUtils::CallWaitForCondition(std::function<bool()> condition, std::function<void()> callback) {
  // A missing condition counts as already true.
  if (!condition || condition()) {
    if (callback) callback();
    return;
  }
  StartCoroutine(WaitForCondition(std::move(condition), std::move(callback)));
}

void CoroutineUtils::CallWaitForSeconds(float seconds, std::function<void()> callback) {
  if (seconds <= 0) {
    if (callback) callback();
    return;
  }
  StartCoroutine(WaitForSeconds(seconds, std::move(callback)));
}

void CoroutineUtils::ReloadDomain() { monoBehaviour.Reset(); }

}  // namespace oak::FernWick::Coroutine
