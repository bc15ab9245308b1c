#pragma once
// The VIP programme: whether it runs for the player, its start and the daily rewards taken.
#include "data/save_service.h"

namespace oak {

class SaveUserVIPSystem : public SaveService {
 public:
  static constexpr const char* kKey = "UserVIPSaveData";
  // Where the survey form lives (a setting).
  static inline std::string SurveyUrl = "https://survey.oakenfield.example/vip";

  bool IsVIP = false;
  bool IsFirstVIP = false;
  bool isEnded = false;
  std::string strStartedDateTime;
  int lastRecvDayOfYear = 0;
  // The year of that day: a day of the year alone comes round again a year later. 0 (a record
  // written before the year was kept) reads as this year.
  int lastRecvYear = 0;
  int RecvRewardCount = 0;

  bool ServerValueVIP = false;
  bool didSurvey = false;
  engine::DateTime startedDateTime = Now();

  std::string saveKey() const override { return kKey; }
  void VisitFields(SaveFieldVisitor& v) override {
    v.Bool("IsVIP", IsVIP);
    v.Bool("IsFirstVIP", IsFirstVIP);
    v.Bool("isEnded", isEnded);
    v.Text("strStartedDateTime", strStartedDateTime);
    v.Int("lastRecvDayOfYear", lastRecvDayOfYear);
    v.Int("RecvRewardCount", RecvRewardCount);
    v.Int("lastRecvYear", lastRecvYear);
  }
  void onLoad() override { startedDateTime = JsonToDateTime(strStartedDateTime); }
  void onSave() override { strStartedDateTime = DateTimeToJson(startedDateTime); }

  void SetVIP(bool serverVIPValue);
  void CheckRecvDailyReward();
  // No daily gift was taken today.
  bool CanRecvDailyReward() const;
  void ReceivedDailyReward();
  void DoCheckVIPSurvey();
  void DoSurvey();
};

}  // namespace oak
