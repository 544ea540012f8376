// LUMORA_PROVIDER: which provider makes the pictures, and what it can make.
#include "ComfyUiProvider.h"
#include "ImagesProvider.h"
#include "LocalProvider.h"
#include "RemoteProvider.h"
#include "SdApiProvider.h"

#include <QtDebug>

namespace generate {

namespace {

// The caller names P and the compiler deduces S from the argument. Empty settings become a null
// provider, and the message that fromEnvironment was handed *error for is left as it is.
template <typename P, typename S>
std::unique_ptr<Provider> made(std::optional<S> settings)
{
    return settings ? std::make_unique<P>(std::move(*settings)) : nullptr;
}

} // namespace

std::unique_ptr<Provider> providerFromEnvironment(QString *error)
{
    // The "local" default applies when the variable is unset; one that is set but blank arrives
    // here as an empty string, so the next test accepts that as local too. " Remote " is read as
    // "remote".
    const QString name = qEnvironmentVariable("LUMORA_PROVIDER", QStringLiteral("local")).trimmed().toLower();
    if (name.isEmpty() || name == QLatin1String("local"))
        return std::make_unique<LocalProvider>();
    if (name == QLatin1String("remote"))
        return made<RemoteProvider>(RemoteSettings::fromEnvironment(error));
    if (name == QLatin1String("comfyui"))
        return made<ComfyUiProvider>(ComfyUiSettings::fromEnvironment(error));
    if (name == QLatin1String("sdapi"))
        return made<SdApiProvider>(SdApiSettings::fromEnvironment(error));
    if (name == QLatin1String("images"))
        return made<ImagesProvider>(ImagesSettings::fromEnvironment(error));
    *error = QStringLiteral("LUMORA_PROVIDER must be \"local\", \"remote\", \"comfyui\", \"sdapi\" or \"images\"");
    return nullptr;
}

bool engineProviderSelected()
{
    const QString name = qEnvironmentVariable("LUMORA_PROVIDER").trimmed().toLower();
    return name == QLatin1String("comfyui") || name == QLatin1String("sdapi") || name == QLatin1String("images");
}

const Capabilities &selectedCapabilities()
{
    // The environment is read on the first call and the answer kept, so changing LUMORA_PROVIDER
    // later has no effect here. The error text is dropped; callers that need it use
    // providerFromEnvironment.
    static const Capabilities capabilities = [] {
        QString error;
        const auto provider = providerFromEnvironment(&error);
        // A misconfigured remote provider still offers everything: its calls say what is missing.
        return provider ? provider->capabilities() : Capabilities{};
    }();
    return capabilities;
}

JobKind templateJobKind(bool upscaleKind, int inputCount)
{
    // The upscale flag wins over the input count, and one or more inputs mean a restyle. A face
    // swap is not among the answers.
    return upscaleKind ? JobKind::Upscale : inputCount == 0 ? JobKind::Text : JobKind::Restyle;
}

bool templateOffered(const QString &needs, JobKind kind, const Capabilities &capabilities)
{
    if (!capabilities.can(kind))
        return false;
    if (needs.isEmpty())
        return true;
    if (needs == QLatin1String("model") || needs == QLatin1String("remote"))
        return capabilities.model;
    return false;
}

} // namespace generate
