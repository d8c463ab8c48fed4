/*
 * Loads the built VST3 module and drives it as a host would, one stereo block at a time. The
 * constructor climbs from module to factory, component, controller and processor; the first step
 * that fails puts a message in `problem` and returns, leaving the pointers not yet reached null.
 * The destructor tests those pointers and takes down what exists, ending with the module.
 * process() and setParameter() use their pointers unchecked, so callers must see isReady() return
 * true first.
 */
#include "Vst3Instance.h"

#include "support/BundleLocation.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <cstring>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace velmora::reaper_host
{

using namespace Steinberg;

namespace
{
    // The module as the platform's VST3 hosts load it: on Windows the DLL inside the bundle, entered
    // through InitDll and left through ExitDll; elsewhere the shared object, entered with its handle.
#if defined(_WIN32)
    constexpr const char* binaryName = "Velmora.vst3";

    void* openModule (std::string path, std::string& problem)
    {
        // The path arrives by value, so this rewrite leaves the caller's string alone. Mixed
        // separators are expected, as the constructor joins folder and file name with '/'.
        for (auto& c : path)
            if (c == '/')
                c = '\\'; // the loader wants backslashes

        auto* handle = LoadLibraryA (path.c_str());

        if (handle == nullptr)
            problem = path + " would not load (error " + std::to_string (GetLastError()) + ")";

        return reinterpret_cast<void*> (handle);
    }

    template <typename Function>
    Function symbol (void* module, const char* name)
    {
        return reinterpret_cast<Function> (reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (module), name)));
    }

    bool enterModule (void* module)
    {
        auto init = symbol<bool (*)()> (module, "InitDll");
        return init != nullptr && init();
    }
    const char* exitName = "ExitDll";
    void closeModule (void* module) { FreeLibrary (static_cast<HMODULE> (module)); }
#else
    constexpr const char* binaryName = "Velmora.so";

    void* openModule (const std::string& path, std::string& problem)
    {
        // RTLD_NOW resolves undefined functions here, so a missing one fails the load with a
        // message instead of stopping a later call. RTLD_LOCAL keeps the module's symbols from
        // satisfying libraries loaded afterwards.
        void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            problem = dlerror();

        return handle;
    }

    template <typename Function>
    Function symbol (void* module, const char* name)
    {
        return reinterpret_cast<Function> (dlsym (module, name));
    }

    bool enterModule (void* module)
    {
        auto entry = symbol<bool (*) (void*)> (module, "ModuleEntry");
        return entry != nullptr && entry (module);
    }
    const char* exitName = "ModuleExit";
    void closeModule (void* module) { dlclose (module); }
#endif

    /** The class of the factory whose category is given ("Audio Module Class", "Component Controller Class"). */
    bool findClass (IPluginFactory* factory, const char* category, TUID cid)
    {
        // The first class with exactly this category wins. When none matches, `cid` is left as it
        // was and the result is false.
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info {};

            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0)
            {
                std::memcpy (cid, info.cid, sizeof (TUID));
                return true;
            }
        }

        return false;
    }

    // A successful queryInterface adds a reference, so the caller owns the returned pointer and
    // must release it. A null object or an unsupported interface gives null.
    template <typename Interface>
    Interface* queryFrom (FUnknown* object)
    {
        void* answer = nullptr;
        return object != nullptr && object->queryInterface (Interface::iid, &answer) == kResultOk ? static_cast<Interface*> (answer) : nullptr;
    }
}

Vst3Instance::Vst3Instance (FUnknown* hostContext)
{
    // With VELMORA_VST3_BUNDLE=/a/Velmora.vst3/ on Linux, the trailing slash is dropped and the
    // path becomes /a/Velmora.vst3/Contents/x86_64-linux/Velmora.so.
    module = openModule (velmora::test::vst3BinaryFolder (VELMORA_VST3_BINARY_DIR) + "/" + binaryName, problem);

    if (module == nullptr)
        return;

    auto getFactory = symbol<IPluginFactory* (*)()> (module, "GetPluginFactory");

    // The order of the tests matters: the module's entry function has to run before the factory is
    // asked for.
    if (getFactory == nullptr || ! enterModule (module) || (factory = getFactory()) == nullptr)
    {
        problem = "the module's entry points failed";
        return;
    }

    TUID componentId {}, controllerId {};

    // Component and controller are separate classes, each created from its own id; the || chain
    // creates nothing unless both ids were found.
    if (! findClass (factory, "Audio Module Class", componentId) || ! findClass (factory, "Component Controller Class", controllerId)
        || factory->createInstance (componentId, Vst::IComponent::iid, reinterpret_cast<void**> (&component)) != kResultOk
        || factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk)
    {
        problem = "the factory made no component or controller";
        return;
    }

    if (component->initialize (hostContext) != kResultOk || controller->initialize (hostContext) != kResultOk)
    {
        problem = "initialize failed";
        return;
    }

    // A host connects the two halves; the controller reaches the plug-in through the connection.
    auto* componentPoint = queryFrom<Vst::IConnectionPoint> (component);
    auto* controllerPoint = queryFrom<Vst::IConnectionPoint> (controller);

    if (componentPoint == nullptr || controllerPoint == nullptr)
    {
        problem = "no connection points";
        return;
    }

    // Each connect() carries messages one way only, so both calls are needed.
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);
    // These give back the references queryFrom added; `component` and `controller` still hold
    // their own.
    componentPoint->release();
    controllerPoint->release();

    // This is a second reference to the component's object, released separately in the destructor.
    processor = queryFrom<Vst::IAudioProcessor> (component);
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    // 4096 is the largest block announced to the plug-in, so process() must not be given more
    // samples than that.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 4096, 48000.0 };

    // As hosts do, the main buses are activated before the component: inactive ones get no audio.
    if (processor == nullptr || processor->setBusArrangements (&stereo, 1, &stereo, 1) != kResultOk
        || component->activateBus (Vst::kAudio, Vst::kInput, 0, true) != kResultOk || component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) != kResultOk
        || processor->setupProcessing (setup) != kResultOk || component->setActive (true) != kResultOk)
    {
        problem = "the processor would not start";
        return;
    }

    processor->setProcessing (true);
}

Vst3Instance::~Vst3Instance()
{
    // Reverses the start-up order: processing stops before the component is deactivated. A
    // non-null processor implies a non-null component, since it was queried from it.
    if (processor != nullptr)
    {
        processor->setProcessing (false);
        component->setActive (false);
        processor->release();
    }

    if (controller != nullptr)
    {
        controller->terminate();
        controller->release();
    }

    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }

    // The factory's code lives in the module, so its release has to precede the unloading.
    if (factory != nullptr)
        factory->release();

    if (module != nullptr)
    {
        // The exit function must run while the module is still mapped.
        if (auto exit = symbol<bool (*)()> (module, exitName))
            exit();

        closeModule (module);
    }
}

void Vst3Instance::process (const std::vector<float>& left, const std::vector<float>& right)
{
    // The left channel sets the block length, so `right` must hold at least as many samples.
    const auto n = static_cast<int32> (left.size());

    // Sizing comes before the data() calls below, because assign may reallocate and leave earlier
    // pointers dangling.
    for (auto& channel : output)
        channel.assign (left.size(), 0.0f);

    float* inputs[2] = { const_cast<float*> (left.data()), const_cast<float*> (right.data()) };
    float* outputs[2] = { output[0].data(), output[1].data() };

    Vst::AudioBusBuffers in {}, out {};
    in.numChannels = 2;
    in.channelBuffers32 = inputs;
    out.numChannels = 2;
    out.channelBuffers32 = outputs;

    // ProcessData's constructor nulls the fields not set here, so the block carries no parameter
    // changes, events or transport context.
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = n;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    processor->process (data);
}

void Vst3Instance::setParameter (const char* title, double plainValue)
{
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        controller->getParameterInfo (i, info);
        std::string name;

        // The title is a fixed array of UTF-16 units ending at the first zero. Each unit is
        // narrowed to one char, so the comparison suits ASCII titles.
        for (const auto c : info.title)
        {
            if (c == 0)
                break;

            name += static_cast<char> (c);
        }

        // The controller itself maps the plain value to the 0 to 1 range. The loop runs on after a
        // match, so parameters sharing a title are all set; an unknown title changes nothing.
        if (name == title)
            controller->setParamNormalized (info.id, controller->plainParamToNormalized (info.id, plainValue));
    }
}

} // namespace velmora::reaper_host
