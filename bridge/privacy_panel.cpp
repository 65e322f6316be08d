/*
 * Shows the policy text in a window that scales in and out, and passes the player's answer on.
 * OnCreate picks the buttons once, from whether `health` is set; ShowPrivacy and ClosePrivacy then
 * animate `panel` while switching this component's own object on and off. Agree hands control back
 * to the splash, which closes the panel itself.
 */
#include "bridge/privacy_panel.h"

#include "bridge/ad_manager.h"
#include "bridge/health.h"
#include "engine/log.h"
#include "engine/storage/preferences.h"
#include "engine/tween/tween.h"
#include "engine/types.h"

ENGINE_TYPE(PrivacyPanel, "PrivacyPanel") {
    type.Base<engine::Component>()
        .Field("health", &PrivacyPanel::health)
        .Field("panel", &PrivacyPanel::panel)
        .Field("privacyText", &PrivacyPanel::privacyText)
        .Method("ShowPrivacy", &PrivacyPanel::ShowPrivacy)
        .Method("ClosePrivacy", &PrivacyPanel::ClosePrivacy)
        .Method("Agree", &PrivacyPanel::Agree)
        .Method("DisAgree", &PrivacyPanel::DisAgree);
}

namespace {

// The policy between the company name and the e-mail line.
constexpr const char* kPolicyBody =
    "</b></size>（以下简称“我们”）将收集和处理以下的信息：\n"
    "<color=#529cff><size=40>设备信息（设备标识符、MAC地址、设备型号、设备品牌、应用包名、应用版本号、"
    "屏幕分辨率和像素密度），网络信息（网络连接状态、网络接入方式和类型、IP地址），使用信息（广告内容的展示、"
    "点击和下载情况）以及您在游戏中的账号ID，用于为您提供更个性化的服务或广告。</size></color>\n"
    "2.上述信息将发送并保存在服务器上，保存期限为60天，期满后删除，法律法规另有规定的除外。"
    "除获得您的许可、依据法律法规或政策规定、或应国家机关的要求外，我们不会公开上述信息或将其提供给第三方。"
    "如您拒绝上述信息的收集或拒绝授予手机权限，本软件将无法正常运行；卸载或退出本软件即停止收集。\n"
    "3.未成年人应在监护人的陪同下阅读本政策，并在取得监护人同意后使用我们的服务。\n"
    "4.如您对本政策或本游戏有任何疑问或建议，请通过<b>";

// Depth-first search: a child's whole subtree is searched before its next sibling, and the first
// match wins. The root's own name is not tested, and a null root finds nothing.
engine::Entity* FindDescendant(engine::Entity* root, std::string_view name) {
    if (!root) return nullptr;
    for (const auto& child : root->Children()) {
        if (child->Name() == name) return child.get();
        if (auto* e = FindDescendant(child.get(), name)) return e;
    }
    return nullptr;
}

}  // namespace

// The operator texts are loaded on first need, while Company is still empty. The bold and size
// tags opened before the company name are closed at the start of kPolicyBody, and the bold tag at
// its end is closed after the e-mail, so the pieces must be changed together.
std::string PrivacyPanel::PolicyText() {
    if (AdManager::Company.empty()) AdManager::LoadOperatorTexts();
    return std::string("1.为了向您提供和持续优化定制化的服务，<size=45><b>") + AdManager::Company +
           kPolicyBody + AdManager::Email + "</b>联系我们，我们将尽快答复您。";
}

void PrivacyPanel::OnCreate() {
    engine::Entity* root = panel.Get();
    engine::Entity* close = FindDescendant(root, "Close");
    engine::Entity* agree = FindDescendant(root, "Agree");
    engine::Entity* disagree = FindDescendant(root, "DisAgree");
    // All three buttons are required in both modes, and the text stays unfilled if one is missing.
    if (!close || !agree || !disagree) {
        engine::LogError("PrivacyPanel: the panel lacks its \"Close\", \"Agree\" or \"DisAgree\" button");
        return;
    }
    const bool consentMode = health.Get() != nullptr;
    close->SetActive(!consentMode);
    agree->SetActive(consentMode);
    disagree->SetActive(consentMode);
    if (auto* t = privacyText.Get())
        t->SetText(PolicyText());
    else
        engine::LogWarning("PrivacyPanel: no privacyText to show the policy in");
}

void PrivacyPanel::ShowPrivacy() {
    engine::Entity* root = panel.Get();
    if (!root) {
        engine::LogError("PrivacyPanel: no panel to show");
        return;
    }
    // Zero scale comes before activation, so the window doesn't appear at full size first.
    root->GetTransform().SetLocalScale(glm::vec3(0.0f));
    GetEntity()->SetActive(true);
    engine::tween::ScaleTo(*root, 1.0f, kShowSeconds)->SetEase(engine::tween::Ease::OutBack);
}

void PrivacyPanel::ClosePrivacy() {
    engine::Entity* root = panel.Get();
    // The tween ends later, so its callback holds a Ref and checks that the object still exists.
    engine::Ref<engine::Entity> self(GetEntity());
    if (!root) {
        GetEntity()->SetActive(false);
        return;
    }
    engine::tween::ScaleTo(*root, 0.0f, kCloseSeconds)
        ->SetEase(engine::tween::Ease::InBack)
        .OnComplete([self] {
            if (engine::Entity* e = self.Get()) e->SetActive(false);
        });
}

void PrivacyPanel::Agree() {
    // Must be stored before CheckYinSi runs, which would otherwise find no consent and show the
    // panel again.
    engine::Preferences::Default().SetInt("YinSi", 1);
    if (engine::Entity* h = health.Get())
        if (auto* splash = h->GetComponent<Health>()) splash->CheckYinSi();
}

void PrivacyPanel::DisAgree() {
    if (auto* b = AdManager::Instance()) b->Quit();
}
