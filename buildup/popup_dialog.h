#pragma once
// The story dialog between the two main characters and the episode's clients: cinematic bars,
// the talker sliding in on its side, the line typed letter by letter in a speech bubble, taps to
// complete and advance, a skip button, and at the end what the moment calls for (the blueprint
// reveal, the build tutorial, the play tutorial or the episode ending).
#include <string>
#include <vector>

#include "data/packet_data_spec_dialog.h"
#include "engine/task/task.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

struct SpecialCommand {
  std::string Name;
  std::vector<std::string> Values;
  int Index = 0;
};

class PopupDialog : public Popup {
 public:
  static constexpr const char* kTemplate = "PopupEpisodeDialog";
  static constexpr float speedText = 0.05f;

  engine::Ref<engine::RectTransform> CinematicBlindTop, CinematicBlindBottom;
  engine::Ref<engine::Text> TextTouchToSkip, charNameText, dialogueText;
  engine::Ref<engine::RectTransform> PosClientLeftPos, PosClientRightPos, PosMainChar1LeftPos, PosMainChar1RightPos,
      PosMainChar2LeftPos, PosMainChar2RightPos;
  engine::Ref<engine::GameObject> ObjDialog, ObjBlocker, ObjSkipButton;
  engine::Ref<engine::Image> ImageDialogBG;
  engine::Ref<engine::Image> ObjClient;
  // The talking main characters, taken from the character pool on first use.
  engine::Ref<engine::GameObject> ObjMainChar1, ObjMainChar2;

  std::vector<SpecialCommand> specialCommands;
  double startTime = 0;
  int currentStriptTextPos = 0;
  std::string stripText;
  int currentSequence = 0;
  PacketDataSpecDialog currentDialogData;
  std::vector<PacketDataSpecDialog> listDialogData;
  bool isEnd = false;
  double dialogDurationTime = 0;

  static void RegisterTemplate();

  void Open(std::vector<PacketDataSpecDialog> rows);
  void Start() override;
  void OnTouchThis();
  void OnPressSkipButton();
  void OnEventClose() override;
  bool IsTyping() const { return currentStriptTextPos < static_cast<int>(stripText.size()); }

  static int PlayCharSound(const std::string& name);
  static std::string StripAllCommands(const std::string& text);
  static std::vector<SpecialCommand> BuildSpecialCommandList(const std::string& text);
  static SpecialCommand GetSpecialCommand(const std::string& text);
  void CheckForCommands(int index);
  void ExecuteCommand(const SpecialCommand& command);
  // The line as the player reads it (names filled in, commands stripped).
  std::string LineText(const PacketDataSpecDialog& row) const;

 private:
  void ReturnMainChars();
  engine::Task<> AnimateDialogueBox(std::string text, bool sameTalker);
  engine::Task<> CloseTask();
  void StartLine(bool sameTalker);
  void Hide();
  void SlideTalker(const PacketDataSpecDialog& row, bool show);
  engine::RectTransform* AnchorOf(const PacketDataSpecDialog& row) const;
  std::string typedText_;
  engine::Ref<engine::RectTransform> lastAnchor_;
  bool lastLeft_ = true;
  std::string lastTalker_;
  engine::TaskHandle typing_;
};

}  // namespace oak
