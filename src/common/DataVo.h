#pragma once
#include <map>
#include <string>

namespace game {

// The game state shared by every scene, kept in the current runtime (each test starts fresh).
//   DataVo::petNo() = 5;  int frame = DataVo::petNo();
//   DataVo::data()["p1"] = 1;
class DataVo {
public:
    // The chosen puppy, 1 to 11; 2 before any choice. Every pet clip shows this frame.
    static int& petNo();
    // The dress state: category "p1", "p2", "p3" -> frame of the worn item, 1 meaning none.
    static std::map<std::string, int>& data();
};

} // namespace game
