/*
 * Copies the unlock component's currentArmIndex into a text label on each update, and does nothing
 * unless both references resolve.
 */
#include "games/slide/test_text.h"

#include <string>

#include "engine/types.h"

namespace Test {

void TestText::OnUpdate() {
    auto* t = text.Get();
    auto* u = unlock.Get();
    if (t && u) t->SetText(std::to_string(u->currentArmIndex));
}

}  // namespace Test

ENGINE_TYPE(Test::TestText, "Test.TestText") {
    type.Base<engine::Component>().Field("text", &Test::TestText::text).Field("unlock", &Test::TestText::unlock);
}
