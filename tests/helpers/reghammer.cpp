// Changes a registry hive from a separate process (VANTREL_REGISTRY_DIR picks the store):
//   reghammer set PREFIX ROUNDS   sets DWORD "<PREFIX><i>" = i under HKCU\Software\Hammer, one save each
//   reghammer churn COUNT         rewrites COUNT string values under HKCU\Software\Big in one save
//                                 per round, each round with a new generation, until killed
#include "platform/registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4 && !(argc == 3 && std::string(argv[1]) == "churn"))
        return 2;
    platform::Registry reg;
    const std::string mode = argv[1];
    if (mode == "set") {
        const std::string prefix = argv[2];
        const int rounds = std::atoi(argv[3]);
        for (int i = 0; i < rounds; ++i) {
            if (reg.SetDword(platform::RegRoot::CurrentUser, "Software\\Hammer", prefix + std::to_string(i),
                             static_cast<uint32_t>(i)) != platform::RegStatus::Ok) {
                std::fprintf(stderr, "write %d failed\n", i);
                return 1;
            }
        }
        return 0;
    }
    if (mode == "churn") {
        const int count = std::atoi(argv[2]);
        const std::string padding(200, 'x');
        for (long gen = 1;; ++gen) {
            std::vector<platform::RegChange> changes;
            for (int i = 0; i < count; ++i) {
                platform::RegChange c;
                c.op = platform::RegChange::Op::SetValue;
                c.key = "Software\\Big";
                c.value.name = "v" + std::to_string(i);
                c.value.type = platform::RegType::String;
                c.value.text = std::to_string(gen) + "-" + padding;
                changes.push_back(std::move(c));
            }
            if (reg.Apply(platform::RegRoot::CurrentUser, changes) != platform::RegStatus::Ok)
                return 1;
        }
    }
    return 2;
}
