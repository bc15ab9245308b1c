/*
 * Plays an episode's dialogue line by line: bars close in, a talker slides in, the bubble opens
 * and the text is typed out. Open sorts and stores the rows, Start grows the bars, and the lower
 * bar's tween starts the first line. OnTouchThis then finishes or advances lines through
 * StartLine, which runs AnimateDialogueBox as the one typing task. The last line or the skip
 * button leads to Hide, then CloseTask, then OnEventClose, where the object index of the current
 * row picks what the city does next. isEnd, once set, keeps touches and the bar's tween from
 * starting another line.
 */
#include "buildup/popup_dialog.h"

#include <algorithm>
#include <array>
#include <regex>

#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "buildup/build_up_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/pool/pool.h"
#include "engine/pool/templates.h"
#include "engine/render/skeleton_animation.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "shell/game_pools.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"

namespace oak {

namespace {

// The order must match the effects from SFXIndex::DialogManSFX1 on, since PlayCharSound adds a
// name's place here to that value.
constexpr std::array<const char*, 14> kVoices = {"man_ah",   "man_really", "man_yep",    "man_ok",       "man_wow",
                                                 "man_oups", "man_ready",  "woman_ah",   "woman_really", "woman_yep",
                                                 "woman_ok", "woman_wow",  "woman_oups", "woman_ready"};

engine::RectTransform* Rect(engine::GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

// Anchor and pivot are the same point, so pos is the offset from that edge or corner of the
// parent: {0.5, 1} with {0, 0} lies flush against the top edge.
engine::GameObject* Node(const char* name, engine::GameObject* parent, engine::Vector2 anchor, engine::Vector2 pos,
                         engine::Vector2 size) {
  engine::GameObject* go = engine::CreateUIObject(name, parent);
  engine::RectTransform* rt = Rect(go);
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

std::string MainCharSprite(const std::string& expression) {
  if (expression == "HAPPY") return "char_Smile01";
  if (expression == "AMAZING") return "char_Surprised";
  return "char_Normal";
}

// Makes the popup's tree in code and fills the fields the flow works with. The click handlers hold
// a Ref, so a click after the popup's end does nothing.
void BuildDialog(engine::GameObject& root) {
  auto* p = root.Add<PopupDialog>();
  p->enableOpenCloseSound = false;
  p->ShowOpenCloseTweenEffect = false;
  p->DisableBackKey = true;
  engine::RectTransform* rrt = engine::EnsureRectTransform(&root);
  rrt->SetAnchors({0, 0}, {1, 1});
  rrt->SetSizeDelta({0, 0});
  engine::GameObject* view = engine::CreateUIObject("MainView", &root);
  Rect(view)->SetAnchors({0, 0}, {1, 1});
  Rect(view)->SetSizeDelta({0, 0});
  p->MainView = view;
  engine::Ref<PopupDialog> self(p);

  // The blocker spans the whole view and turns a touch into OnTouchThis. The bars and the bubble's
  // background are no raycast targets, so a touch on them can reach it.
  engine::GameObject* blocker = engine::CreateUIObject("ObjBlocker", view);
  Rect(blocker)->SetAnchors({0, 0}, {1, 1});
  Rect(blocker)->SetSizeDelta({0, 0});
  blocker->Add<engine::Image>()->SetColor({0, 0, 0, 0.15f});
  blocker->Add<engine::Button>()->onClick.Add([self] {
    if (PopupDialog* d = self.Get()) d->OnTouchThis();
  });
  p->ObjBlocker = blocker;

  engine::GameObject* top = Node("CinematicBlindTop", view, {0.5f, 1}, {0, 0}, {2000, 150});
  top->Add<engine::Image>()->SetColor({0, 0, 0, 1});
  top->Get<engine::Image>()->SetRaycastTarget(false);
  p->CinematicBlindTop = Rect(top);
  engine::GameObject* bottom = Node("CinematicBlindBottom", view, {0.5f, 0}, {0, 0}, {2000, 150});
  bottom->Add<engine::Image>()->SetColor({0, 0, 0, 1});
  bottom->Get<engine::Image>()->SetRaycastTarget(false);
  p->CinematicBlindBottom = Rect(bottom);

  // Where the talkers stand: left and right, above the bubble.
  const struct {
    const char* name;
    engine::Ref<engine::RectTransform> PopupDialog::*field;
    float x;
  } anchors[] = {{"PosClientLeftPos", &PopupDialog::PosClientLeftPos, 170},
                 {"PosClientRightPos", &PopupDialog::PosClientRightPos, -170},
                 {"PosMainChar1LeftPos", &PopupDialog::PosMainChar1LeftPos, 170},
                 {"PosMainChar1RightPos", &PopupDialog::PosMainChar1RightPos, -170},
                 {"PosMainChar2LeftPos", &PopupDialog::PosMainChar2LeftPos, 170},
                 {"PosMainChar2RightPos", &PopupDialog::PosMainChar2RightPos, -170}};
  for (const auto& a : anchors) {
    // The sign of x tells the side: 170 is off the left edge, -170 off the right. SlideTalker
    // brings anchors to rest at these same values, so the two must change together.
    const bool left = a.x > 0;
    engine::GameObject* go = Node(a.name, view, {left ? 0.0f : 1.0f, 0}, {a.x, 420}, {300, 360});
    Rect(go)->SetPivot({0.5f, 0});
    go->SetActive(false);
    p->*(a.field) = Rect(go);
  }

  engine::GameObject* bubble = Node("ObjDialog", view, {0.5f, 0}, {0, 170}, {660, 250});
  Rect(bubble)->SetPivot({0.5f, 0});
  engine::Image* bg = ui::MakeImage(bubble, "ImageDialogBG", ui::sprite::kPanel, {660, 250}, {0, 0}, true);
  bg->SetRaycastTarget(false);
  p->ImageDialogBG = bg;
  p->charNameText = ui::MakeText(bubble, "charNameText", "", ui::TextRole::Title, {600, 50}, {0, 86});
  p->charNameText->SetFontSize(32);
  p->charNameText->SetColor(ui::Hex(0xc4502a));
  p->dialogueText = ui::MakeText(bubble, "dialogueText", "", ui::TextRole::Body, {600, 150}, {0, -20});
  p->dialogueText->SetWrap(true);
  p->dialogueText->SetAlignment(engine::TextAlign::UpperLeft);
  p->ObjDialog = bubble;

  ui::ButtonParts skip = ui::MakeButton(view, "ObjSkipButton", ui::ButtonKind::Secondary, "", {250, 560}, {180, 70});
  ui::Keyed(skip.label, "BUTTON_SKIP");
  skip.button->onClick.Add([self] {
    if (PopupDialog* d = self.Get()) d->OnPressSkipButton();
  });
  p->ObjSkipButton = skip.button->gameObject();
  p->TextTouchToSkip = ui::Keyed(ui::MakeText(view, "TextTouchToSkip", "", ui::TextRole::Small, {400, 30}, {0, -600}),
                                 "DIALOG_TOUCH_TO_CONTINUE");
  p->TextTouchToSkip->SetColor(ui::Hex(0xffffff));
}

}  // namespace

void PopupDialog::RegisterTemplate() {
  engine::Templates::Register(kTemplate, BuildDialog);
  AddPopupListEntry(PopupType::PopupEpisodeDialog, kTemplate);
}

// ------------------------------------------------------------------ commands

std::string PopupDialog::StripAllCommands(const std::string& text) {
  static const std::regex kCommand("\\{.[^}]+\\}");
  return std::regex_replace(text, kCommand, "");
}

// Splits at the colons, the name first: "sound:man_ah:2" gives sound with the values man_ah and 2.
// Text without a colon is all name; a colon at the end adds an empty value.
SpecialCommand PopupDialog::GetSpecialCommand(const std::string& text) {
  SpecialCommand c;
  size_t start = 0;
  bool first = true;
  for (;;) {
    const size_t colon = text.find(':', start);
    const std::string part = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (first)
      c.Name = part;
    else
      c.Values.push_back(part);
    first = false;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return c;
}

// Index is the byte offset in the text without commands at which the command is due: in "Hi
// {sound:man_ok}there" it is 3.
std::vector<SpecialCommand> PopupDialog::BuildSpecialCommandList(const std::string& text) {
  std::vector<SpecialCommand> out;
  int strippedPos = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      ++strippedPos;
      continue;
    }
    const size_t close = text.find('}', i);
    // An opening brace with no close ends the search; StripAllCommands leaves such a brace in the
    // text.
    if (close == std::string::npos) break;
    SpecialCommand c = GetSpecialCommand(text.substr(i + 1, close - i - 1));
    c.Index = strippedPos;
    out.push_back(std::move(c));
    i = close;
  }
  return out;
}

void PopupDialog::CheckForCommands(int index) {
  for (size_t i = 0; i < specialCommands.size();) {
    if (specialCommands[i].Index == index) {
      ExecuteCommand(specialCommands[i]);
      // The next command has now moved into place i, so i stays; two commands at one position then
      // both run, in text order.
      specialCommands.erase(specialCommands.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void PopupDialog::ExecuteCommand(const SpecialCommand& command) {
  // The only command the lines carry is "sound"; it has no effect on screen.
  if (command.Name == "sound") return;
}

// Returns the effect played, or -1 when the row names no voice or an unknown one. woman_ah is at
// place 7, so it plays DialogManSFX1 + 7.
int PopupDialog::PlayCharSound(const std::string& name) {
  if (name.empty() || name == "0") return -1;
  auto it = std::find(kVoices.begin(), kVoices.end(), name);
  if (it == kVoices.end()) return -1;
  const int effect = static_cast<int>(SFXIndex::DialogManSFX1) + static_cast<int>(it - kVoices.begin());
  SoundSFX::Play(static_cast<SFXIndex>(effect));
  return effect;
}

std::string PopupDialog::LineText(const PacketDataSpecDialog& row) const { return row.GetLocalizedText(row.episode); }

// ------------------------------------------------------------------ flow

namespace {
// Drops the fraction, 12.9 to 12. Negative, NaN and too large spans become 0 instead of reaching
// the cast.
int WholeSeconds(double s) { return s > 0 && s < 2147483647.0 ? static_cast<int>(s) : 0; }
}  // namespace

void PopupDialog::Open(std::vector<PacketDataSpecDialog> rows) {
  BaseOpen();
  ZorvEventManager::SendAppEventHistoryStateInfo();
  // Rows of equal sequence keep the order they came in. currentSequence is a place in this sorted
  // list, not the sequence field: rows 10, 20, 30 play as 0, 1, 2.
  std::stable_sort(rows.begin(), rows.end(), [](const PacketDataSpecDialog& a, const PacketDataSpecDialog& b) {
    return a.sequence < b.sequence;
  });
  listDialogData = std::move(rows);
  currentSequence = 0;
  if (!listDialogData.empty()) currentDialogData = listDialogData.front();
}

void PopupDialog::Start() {
  if (engine::GameObject* b = ObjBlocker.Get()) b->SetActive(true);
  startTime = engine::Time::realtimeSinceStartup();
  if (BuildUpManager* m = BuildUpManager::Existing()) m->HideAllUIInSelectObjectTime(true, false);
  if (engine::GameObject* d = ObjDialog.Get()) d->SetActive(false);
  if (engine::Text* t = TextTouchToSkip.Get()) {
    t->SetAlpha(0);
    engine::Tweens::Fade(t, 1, 1.0f).SetDelay(2.0f);
  }
  if (engine::GameObject* s = ObjSkipButton.Get()) {
    auto* rt = Rect(s);
    const engine::Vector2 to = rt->anchoredPosition();
    rt->SetAnchoredPosition({to.x, to.y + 36});
    engine::Tweens::AnchorPos(rt, to, 0.6f).SetDelay(0.2f);
  }
  for (auto* blind : {CinematicBlindTop.Get(), CinematicBlindBottom.Get()}) {
    if (!blind) continue;
    // The full height is the tween's goal, so it must be read before the bar is set to 0.
    const float h = blind->sizeDelta().y;
    blind->SetSizeDelta({blind->sizeDelta().x, 0});
    engine::Tween t = engine::Tweens::SizeDeltaY(blind, h, 1.0f);
    // Both bars take 1 s, so one of them is enough to start the first line; without the lower bar
    // no line would begin. The isEnd test covers a skip pressed while the bars still move.
    if (blind == CinematicBlindBottom.Get()) {
      engine::Ref<PopupDialog> self(this);
      t.OnComplete([self] {
        if (PopupDialog* d = self.Get(); d && !d->isEnd) d->StartLine(false);
      });
    }
  }
}

// Only MAIN_1 and MAIN_2 have anchors of their own; other talkers share the client pair. A
// position other than LEFT means right.
engine::RectTransform* PopupDialog::AnchorOf(const PacketDataSpecDialog& row) const {
  const bool left = row.position == "LEFT";
  if (row.talker == "MAIN_1") return (left ? PosMainChar1LeftPos : PosMainChar1RightPos).Get();
  if (row.talker == "MAIN_2") return (left ? PosMainChar2LeftPos : PosMainChar2RightPos).Get();
  return (left ? PosClientLeftPos : PosClientRightPos).Get();
}

// Showing takes the anchor from the row and remembers it. Hiding ignores the row and moves out the
// anchor shown last, because by then currentDialogData may already be the next line.
void PopupDialog::SlideTalker(const PacketDataSpecDialog& row, bool show) {
  engine::RectTransform* a = show ? AnchorOf(row) : lastAnchor_.Get();
  if (!a) return;
  const bool left = show ? row.position == "LEFT" : lastLeft_;
  const float startX = left ? 170.0f : -170.0f;
  // CLIENT_1 followed by CLIENT_2 on the same side uses one anchor for both, so the slide out that
  // has just begun must give way to the slide in.
  engine::Tweens::Kill(a);
  if (show) {
    lastAnchor_ = a;
    lastLeft_ = left;
    a->gameObject()->SetActive(true);
    a->SetAnchoredPosition({left ? -200.0f : 200.0f, a->anchoredPosition().y});
    engine::Tweens::AnchorPosX(a, startX, 0.4f);
  } else {
    a->SetAnchoredPosition({startX, a->anchoredPosition().y});
    engine::Ref<engine::GameObject> go(a->gameObject());
    engine::Tweens::AnchorPosX(a, left ? -200.0f : 200.0f, 0.4f).OnComplete([go] {
      if (engine::GameObject* g = go.Get()) g->SetActive(false);
    });
  }
}

// The old typing task is stopped first, so that two tasks do not write to the bubble at once. The
// line's duration in the events counts from here.
void PopupDialog::StartLine(bool sameTalker) {
  dialogDurationTime = engine::Time::realtimeSinceStartup();
  typing_.Stop();
  typing_ = StartTask(AnimateDialogueBox(LineText(currentDialogData), sameTalker));
}

engine::Task<> PopupDialog::AnimateDialogueBox(std::string text, bool sameTalker) {
  const PacketDataSpecDialog row = currentDialogData;
  SoundSFX::Play(SFXIndex::EpisodeOpenDialog);
  PlayCharSound(row.sound);
  // Only the background is mirrored for a talker on the right; the texts are its siblings and stay
  // readable.
  if (engine::Image* bg = ImageDialogBG.Get())
    bg->transform()->SetLocalScale({row.position == "LEFT" ? 1.0f : -1.0f, 1, 1});
  engine::Text* name = charNameText.Get();
  BuildUpManager* m = BuildUpManager::Existing();
  const ServerDataTable* table = ServerDataTable::Existing();
  const PacketDataSpecEpisode* ep = table ? table->GetEpisode(row.episode) : nullptr;
  engine::RectTransform* anchor = AnchorOf(row);
  if (row.talker == "MAIN_1" || row.talker == "MAIN_2") {
    const bool one = row.talker == "MAIN_1";
    if (name) name->SetText(LocalizingStringManager::Lang(one ? "MAIN_CHAR_NAME_1" : "MAIN_CHAR_NAME_2"));
    engine::Ref<engine::GameObject>& who = one ? ObjMainChar1 : ObjMainChar2;
    UIManager* uim = UIManager::Existing();
    // who is kept between lines, so a character already held is not fetched again, only moved to
    // the anchor of its row.
    if (!who.Get() && anchor && uim) who = uim->GetSpawnedMainChar(one ? 1 : 2);
    if (!who.Get() && anchor) {
      // No character pool (a bare popup): a still picture in its place.
      engine::GameObject* go = engine::CreateUIObject(one ? "MainChar1" : "MainChar2", anchor->gameObject());
      Rect(go)->SetPivot({0.5f, 0});
      Rect(go)->SetSizeDelta({260, 300});
      auto* img = go->Add<engine::Image>();
      img->SetRaycastTarget(false);
      img->SetPreserveAspect(true);
      if (!one) img->SetColor(ui::Hex(0xd1e3ff));
      who = go;
    }
    if (engine::GameObject* go = who.Get()) {
      if (anchor && go->parent() != anchor->gameObject()) go->SetParent(anchor->gameObject(), false);
      if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) rt->SetAnchoredPosition({0, 0});
      go->transform()->SetLocalScale({1, 1, 1});
      // A skeleton is animated through UIManager; for a still picture the expression picks the
      // sprite instead.
      if (auto* skel = go->Get<engine::SkeletonAnimation>(); skel && uim)
        uim->SetMainCharAnimation(one ? 1 : 2, skel, row.expression);
      else if (auto* img = go->Get<engine::Image>())
        img->SetSprite(MainCharSprite(row.expression));
    }
  } else {
    if (name && ep) {
      if (row.talker == "CLIENT") name->SetText(ep->client_name);
      if (row.talker == "CLIENT_1") name->SetText(ep->client_1);
      if (row.talker == "CLIENT_2") name->SetText(ep->client_2);
    }
    if (!ObjClient.Get() && anchor) {
      engine::GameObject* go = engine::CreateUIObject("client", anchor->gameObject());
      Rect(go)->SetPivot({0.5f, 0});
      auto* img = go->Add<engine::Image>();
      img->SetRaycastTarget(false);
      // The client breathes: the height scale goes from 1 to 0.985 and back without end. It is
      // started only with a new image, as a second endless tween would add to the first.
      engine::Tweens::ScaleY(go->transform(), -0.015f, 1.0f)
          .SetRelative()
          .SetEase(engine::Ease::InQuad)
          .SetLoops(-1, engine::LoopType::Yoyo);
      ObjClient = img;
    }
    if (engine::Image* img = ObjClient.Get()) {
      if (anchor && img->gameObject()->parent() != anchor->gameObject())
        img->gameObject()->SetParent(anchor->gameObject(), false);
      auto held = [](const engine::Ref<engine::Image>& h) { return h.Get() ? h.Get()->sprite() : std::string(); };
      // CLIENT_1 and CLIENT_2 take their own picture if the manager holds one and the client's
      // otherwise; without a manager the sprite name is empty.
      std::string picture = m ? held(m->ImageClientChar) : std::string();
      if (m && row.talker == "CLIENT_1" && !held(m->ImageClientChar1).empty()) picture = held(m->ImageClientChar1);
      if (m && row.talker == "CLIENT_2" && !held(m->ImageClientChar2).empty()) picture = held(m->ImageClientChar2);
      img->SetSprite(picture);
      img->SetNativeSize();
      Rect(img->gameObject())->SetAnchoredPosition({0, -150});
    }
  }
  if (!sameTalker) SlideTalker(row, true);
  typedText_.clear();
  if (engine::Text* t = dialogueText.Get()) t->SetText("");
  // OnTouchThis ignores touches while this is 0, so the bubble can open undisturbed. Commands and
  // plain text come from the same string, which keeps their offsets in step.
  currentStriptTextPos = 0;
  specialCommands = BuildSpecialCommandList(text);
  stripText = StripAllCommands(text);

  // Longer than the 0.24 s in which OnTouchThis shrinks the old bubble, so that is over before the
  // new one opens.
  co_await engine::Seconds(0.3);
  if (!isEnd) {
    if (engine::GameObject* d = ObjDialog.Get()) {
      engine::Tweens::Kill(d->transform());
      d->SetActive(true);
      Rect(d)->SetPivot({0.5f, 0});
      d->transform()->SetLocalScale({0, 0, 1});
      engine::Tweens::Scale(d->transform(), 1.0f, 0.35f).SetEase(engine::Ease::OutQuad);
    }
  }
  co_await engine::Seconds(0.3);
  // The position counts bytes, as the command offsets do. Commands at an offset run before the
  // character there is shown.
  while (currentStriptTextPos < static_cast<int>(stripText.size())) {
    CheckForCommands(currentStriptTextPos);
    // One UTF-8 character at a time.
    int n = 1;
    const auto c = static_cast<unsigned char>(stripText[static_cast<size_t>(currentStriptTextPos)]);
    // The first byte tells the length: é starts with 0xC3 and takes 2, あ starts with 0xE3 and
    // takes 3. Splitting one would hand the text broken UTF-8.
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    // A character cut off at the end of the text must not carry the position past it.
    n = std::min(n, static_cast<int>(stripText.size()) - currentStriptTextPos);
    typedText_ += stripText.substr(static_cast<size_t>(currentStriptTextPos), static_cast<size_t>(n));
    currentStriptTextPos += n;
    if (engine::Text* t = dialogueText.Get()) t->SetText(typedText_);
    co_await engine::Seconds(speedText);
  }
}

// A touch first completes the line being typed; the next one goes on. Touches in the first 0.5 s,
// before a line's first character or after the end are dropped.
void PopupDialog::OnTouchThis() {
  if (engine::Time::realtimeSinceStartup() - startTime < 0.5 || isEnd || stripText.empty() || currentStriptTextPos == 0)
    return;
  if (IsTyping()) {
    typing_.Stop();
    currentStriptTextPos = static_cast<int>(stripText.size());
    typedText_ = stripText;
    specialCommands.clear();
    if (engine::Text* t = dialogueText.Get()) t->SetText(stripText);
    return;
  }
  // The events go out before the row changes, so they name the line just read.
  const double lineSeconds = engine::Time::realtimeSinceStartup() - dialogDurationTime;
  AppEventManager::SendAppEventUserStoryFlow(BuildUpManager::EpisodeNo, currentDialogData.object_idx, currentSequence,
                                             static_cast<float>(lineSeconds), false);
  ZorvEventManager::SendAppEventDialog_Pass(currentDialogData.object_idx, currentDialogData.id,
                                            currentDialogData.talker, WholeSeconds(lineSeconds));
  if (currentSequence + 1 >= static_cast<int>(listDialogData.size())) {
    Hide();
    return;
  }
  const std::string previous = currentDialogData.talker;
  ++currentSequence;
  currentDialogData = listDialogData[static_cast<size_t>(currentSequence)];
  const bool same = currentDialogData.talker == previous;
  // The old talker must leave before StartLine makes the new talker's anchor the remembered one;
  // after that call this would send the new one out.
  if (!same) SlideTalker(currentDialogData, false);
  if (engine::GameObject* d = ObjDialog.Get()) {
    // Shrinks about its middle; AnimateDialogueBox puts the pivot back on the bottom edge before
    // it opens again.
    Rect(d)->SetPivot({0.5f, 0.5f});
    engine::Tweens::Scale(d->transform(), 0.0f, 0.24f).SetEase(engine::Ease::OutQuart);
  }
  StartLine(same);
}

void PopupDialog::OnPressSkipButton() {
  typing_.Stop();
  // Switched off here, so Hide finds the bubble inactive and starts no shrinking tween.
  if (engine::GameObject* d = ObjDialog.Get()) d->SetActive(false);
  const double now = engine::Time::realtimeSinceStartup();
  // This event counts the seconds since the popup started; the flow event below counts those of
  // the current line and passes true where OnTouchThis passes false.
  ZorvEventManager::SendAppEventDialog_Skip(currentDialogData.object_idx, currentDialogData.id,
                                            WholeSeconds(now - startTime));
  if (isEnd) return;
  Hide();
  AppEventManager::SendAppEventUserStoryFlow(BuildUpManager::EpisodeNo, currentDialogData.object_idx, currentSequence,
                                             static_cast<float>(now - dialogDurationTime), true);
}

void PopupDialog::Hide() {
  isEnd = true;
  typing_.Stop();
  if (engine::GameObject* s = ObjSkipButton.Get()) s->SetActive(false);
  // After -2 (the intro) and 100, OnEventClose goes straight on to an effect, so the UI that Start
  // hid is left as it is.
  const int idx = currentDialogData.object_idx;
  if (idx != -2 && idx != 100)
    if (BuildUpManager* m = BuildUpManager::Existing()) m->HideAllUIInSelectObjectTime(false, false);
  if (engine::Text* t = TextTouchToSkip.Get()) t->gameObject()->SetActive(false);
  SlideTalker(currentDialogData, false);
  if (engine::GameObject* d = ObjDialog.Get(); d && d->activeSelf())
    engine::Tweens::Scale(d->transform(), 0.0f, 0.24f).SetEase(engine::Ease::OutQuart);
  StartTask(CloseTask());
}

// Input is off from here until the first step of OnEventClose, so the two belong together: leaving
// in between would keep it off.
engine::Task<> PopupDialog::CloseTask() {
  BuildUpManager::SetUIInput(false);
  for (auto* blind : {CinematicBlindTop.Get(), CinematicBlindBottom.Get()})
    if (blind) engine::Tweens::SizeDeltaY(blind, 0, 0.6f);
  // The two waits add up to the 0.6 s the bars take to shrink away; the blocker goes half way.
  co_await engine::Seconds(0.3);
  if (engine::GameObject* b = ObjBlocker.Get()) b->SetActive(false);
  co_await engine::Seconds(0.3);
  OnEventClose();
}

// Only characters the pool counts as spawned go back and are forgotten; a still picture made here
// stays under its anchor.
void PopupDialog::ReturnMainChars() {
  engine::Pool* pool = PoolChar();
  for (engine::Ref<engine::GameObject>* who : {&ObjMainChar1, &ObjMainChar2}) {
    engine::GameObject* go = who->Get();
    if (go && pool && pool->IsSpawned(go)) {
      pool->Despawn(go);
      *who = engine::Ref<engine::GameObject>();
    }
  }
}

void PopupDialog::OnEventClose() {
  BuildUpManager::SetUIInput(true);
  if (ActionPending()) return;
  // The characters hang under this popup's anchors, so they go back to the pool before the base
  // close deals with the popup.
  ReturnMainChars();
  // What follows the base close works from these locals and reads no field of the popup.
  const int idx = currentDialogData.object_idx;
  const int episode = BuildUpManager::EpisodeNo;
  BuildUpManager* m = BuildUpManager::Existing();
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (idx == -2) {
    // The intro was seen to its end: the next showing is not a first visit.
    engine::ObscuredPrefs::SetBool(BuildUpManager::GetEpisodeFormatStringName(episode) + "-Started", false);
  }
  Popup::OnEventClose();
  if (!m) return;
  // The blueprint effect calls back later, when the manager may be gone; the Ref is checked then.
  engine::Ref<BuildUpManager> mref(m);
  // 100 and -2 count in every episode, the rest in episode 1 alone, and the first match wins. The
  // intro chains on: -2 runs the blueprint effect, that asks for dialogue -1, and closing -1 in
  // episode 1 turns on tutorial 0.
  if (idx == 100) {
    m->StartAnimateEpisodeEnding();
  } else if (idx == -2) {
    if (PopupManager* pm = PopupManager::Existing()) pm->CloseAllPopup(false);
    m->StartAnimateEpisodeBlueprintEffect([mref] {
      if (BuildUpManager* mm = mref.Get()) mm->CheckAndOpenDialog(-1);
    });
  } else if (episode == 1 && idx == -1) {
    m->HideAllUIInSelectObjectTime(true, true);
    m->SetActiveTutorial(0, true);
  } else if (episode == 1 && p && p->CurrentLevelNo == 1 && p->SoftCoin() < 500 &&
             !engine::ObscuredPrefs::GetBool("PlayTutorial", false)) {
    // Saved before the callback, so the flag is set even with no listener. This branch stands
    // ahead of the bonus: closing object 0 at level 1 with 480 coins starts the play tutorial and
    // offers no bonus.
    engine::ObscuredPrefs::SetBool("PlayTutorial", true);
    if (BuildUpManager::onStartPlayTutorial) BuildUpManager::onStartPlayTutorial();
  } else if (episode == 1 && idx == 0 && p && p->happyAnniversarySaveData.IsStartedEvent() &&
             p->happyAnniversarySaveData.CanRecvDailyBonus()) {
    PopupManager* pm = PopupManager::Instance();
    engine::Ref<Popup> bonus = pm ? pm->Create(PopupType::Popup1stHappyAnniversaryDailyBonus) : engine::Ref<Popup>();
    if (Popup* b = bonus.Get()) {
      b->BaseOpen();
      b->SetDisableBackKey();
    } else {
      engine::Log::Info("[BuildUp] no anniversary calendar in this build");
    }
  }
}

}  // namespace oak
