#pragma once
// An item offer as the shop makes it: item, count, price, badge and discount.

namespace oak {

struct PacketDataSpecItemData {
  int iid = 0;
  int normal_cnt = 0;
  int normal_price = 0;
  int mark = 0;
  int sale_rate = 0;

  PacketDataSpecItemData() = default;
  PacketDataSpecItemData(int iid_, int normalCnt, int normalPrice, int saleRate, int mark_)
      : iid(iid_), normal_cnt(normalCnt), normal_price(normalPrice), mark(mark_), sale_rate(saleRate) {}
};

}  // namespace oak
