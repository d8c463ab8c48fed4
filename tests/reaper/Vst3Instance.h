#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <string>
#include <vector>

namespace velmora::reaper_host
{

/** The built Velmora.vst3 loaded as a VST3 host loads it: the module's entry points, the factory,
    a component and its edit controller initialised with a host context of the caller's, connected
    to each other, set up for stereo at 48 kHz and active. */
class Vst3Instance
{
public:
    explicit Vst3Instance (Steinberg::FUnknown* hostContext);
    ~Vst3Instance();

    /** Whether everything above worked; `problem` says what did not. */
    bool isReady() const noexcept { return problem.empty(); }
    std::string problem;

    /** Plays a block of stereo samples through the plug-in. */
    void process (const std::vector<float>& left, const std::vector<float>& right);

    /** Sets a parameter by its plain value, as the host's automation would. */
    void setParameter (const char* title, double plainValue);

    Steinberg::Vst::IEditController* controller = nullptr;

private:
    void* module = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    std::vector<float> output[2];
};

} // namespace velmora::reaper_host
