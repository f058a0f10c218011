/*
 * Hosts one instance of the built LV2 bundle through lilv and exchanges atom messages with it on
 * its control ports. The constructor loads the bundle, instantiates the plug-in with a
 * process-wide URID map, a maxBlockLength option and boundedBlockLength, and connects every port
 * to a buffer owned by Impl. runSetting, runAsking and run each forge a sequence into a byte
 * buffer and pass it to runWith. runWith copies that into the control input, runs one silent block
 * and collects the patch:Set replies as property and value pairs. save and restore hand the state
 * interface a State map keyed by the shared URIDs.
 */
#include "Lv2MessageHost.h"

#include "PluginPaths.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstring>
#include <unordered_map>

namespace orvane::host
{
namespace
{
/** One URID map for the whole process, so that a state saved by one instance means the same to
    another. */
class UridMap
{
public:
    static UridMap& get()
    {
        // A function-local static, built on first use and shared by every host in the process, so
        // URIDs stay the same across instances.
        static UridMap map;
        return map;
    }

    LV2_URID map (const char* uri)
    {
        // IDs start at 1, leaving 0 unused. The size-plus-one candidate is kept only when the URI
        // is new: the first URI gets 1, a second gets 2, and mapping the first again returns 1
        // without growing uris.
        const auto [entry, added] = ids.emplace (uri, (LV2_URID) (uris.size() + 1));
        if (added)
            uris.emplace_back (uri);
        return entry->second;
    }

    // Inverts map through the id - 1 index; 0 or an id never handed out gives an empty string.
    std::string unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1] : std::string(); }

    // The C form handed to the plug-in and the forge; its handle is this object, which lives as
    // long as the process.
    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };

private:
    std::unordered_map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
};

LV2_URID urid (const char* uri) { return UridMap::get().map (uri); }

// Room for each atom port, 64 KiB; controlIn and controlOut hold it as atomBufferBytes / 8 words.
constexpr size_t atomBufferBytes = 1 << 16;
} // namespace

struct Lv2MessageHost::Impl
{
    LilvWorld* world = lilv_world_new();
    LilvInstance* instance = nullptr;

    // The option below points at this member, so its address must stay valid while the plug-in may
    // read options.
    const int32_t maxBlock = blockLength;
    // The second entry, with no key and a null value, ends the options list.
    std::array<LV2_Options_Option, 2> options {
        LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                             urid (LV2_ATOM__Int), &maxBlock },
        LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };
    LV2_Feature mapFeature { LV2_URID__map, &UridMap::get().feature };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // Null-terminated, and used again by save and restore.
    std::array<const LV2_Feature*, 4> features { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    std::vector<std::vector<float>> audio;
    std::vector<float> controls;
    // Atom buffers are read as 64-bit aligned sequences.
    std::vector<std::uint64_t> controlIn = std::vector<std::uint64_t> (atomBufferBytes / 8),
                               controlOut = std::vector<std::uint64_t> (atomBufferBytes / 8);
    LV2_Atom_Forge forge {};

    ~Impl()
    {
        // The instance is deactivated and freed before the world that described its plug-in.
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
        lilv_world_free (world);
    }
};

Lv2MessageHost::Lv2MessageHost() : impl (std::make_unique<Impl>())
{
    auto& w = *impl;
    lv2_atom_forge_init (&w.forge, &UridMap::get().feature);

    std::string folder = ORVANE_LV2_BUNDLE;
    // A bundle URI names a directory, so the path must end in '/'.
    if (folder.back() != '/')
        folder += '/';
    auto* bundle = lilv_new_file_uri (w.world, nullptr, folder.c_str());
    lilv_world_load_bundle (w.world, bundle);
    lilv_node_free (bundle);

    auto* uri = lilv_new_uri (w.world, ORVANE_LV2_URI);
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (w.world), uri);
    lilv_node_free (uri);
    // Returning here leaves instance null, so isRunning() is false and problem() holds the reason.
    if (plugin == nullptr)
    {
        why = "lilv found no plug-in " ORVANE_LV2_URI " in " ORVANE_LV2_BUNDLE;
        return;
    }

    w.instance = lilv_plugin_instantiate (plugin, 48000.0, w.features.data());
    if (w.instance == nullptr)
    {
        why = "the plug-in did not instantiate";
        return;
    }

    auto* audioClass = lilv_new_uri (w.world, LV2_CORE__AudioPort);
    auto* controlClass = lilv_new_uri (w.world, LV2_CORE__ControlPort);
    auto* inputClass = lilv_new_uri (w.world, LV2_CORE__InputPort);
    const auto ports = lilv_plugin_get_num_ports (plugin);
    // Sized to the full port count so that controls[i] is port i; it is not resized later, so the
    // connected addresses hold.
    w.controls.resize (ports, 0.0f);
    w.audio.reserve (ports);

    for (uint32_t i = 0; i < ports; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        if (lilv_port_is_a (plugin, port, audioClass))
        {
            w.audio.emplace_back (blockLength, 0.0f);
            lilv_instance_connect_port (w.instance, i, w.audio.back().data());
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            // The port's declared default, or 0 when it has none.
            w.controls[i] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (w.instance, i, &w.controls[i]);
        }
        else
        {
            // Any port that is neither audio nor control is taken as an atom port: inputs read
            // controlIn, every other one writes controlOut.
            lilv_instance_connect_port (w.instance, i, lilv_port_is_a (plugin, port, inputClass) ? w.controlIn.data()
                                                                                                : w.controlOut.data());
        }
    }

    lilv_node_free (audioClass);
    lilv_node_free (controlClass);
    lilv_node_free (inputClass);
    // Activated only once every port is connected.
    lilv_instance_activate (w.instance);
}

Lv2MessageHost::~Lv2MessageHost() = default;

bool Lv2MessageHost::isRunning() const { return impl->instance != nullptr; }

// For a parameter ID "EQ-gain1" this gives the plug-in URI followed by ":EQ-gain1".
std::string Lv2MessageHost::propertyOf (const std::string& parameterID) { return ORVANE_LV2_URI ":" + parameterID; }

Lv2MessageHost::Values Lv2MessageHost::runSetting (const Values& values)
{
    auto* forge = &impl->forge;
    // Half the port buffer, so runWith's copy always takes all of it.
    std::vector<std::uint8_t> input (atomBufferBytes / 2);
    lv2_atom_forge_set_buffer (forge, input.data(), input.size());
    LV2_Atom_Forge_Frame sequence, object;
    lv2_atom_forge_sequence_head (forge, &sequence, 0);
    for (const auto& [property, value] : values)
    {
        lv2_atom_forge_frame_time (forge, 0);
        // One patch:Set per value, all at frame 0; mapping the property string registers it so
        // that runWith can unmap the reply.
        lv2_atom_forge_object (forge, &object, 0, urid (LV2_PATCH__Set));
        lv2_atom_forge_key (forge, urid (LV2_PATCH__property));
        lv2_atom_forge_urid (forge, urid (property.c_str()));
        lv2_atom_forge_key (forge, urid (LV2_PATCH__value));
        lv2_atom_forge_float (forge, value);
        lv2_atom_forge_pop (forge, &object);
    }
    lv2_atom_forge_pop (forge, &sequence);
    return runWith (input);
}

Lv2MessageHost::Values Lv2MessageHost::runAsking (const std::string& property)
{
    auto* forge = &impl->forge;
    std::vector<std::uint8_t> input (4096);
    lv2_atom_forge_set_buffer (forge, input.data(), input.size());
    LV2_Atom_Forge_Frame sequence, object;
    lv2_atom_forge_sequence_head (forge, &sequence, 0);
    lv2_atom_forge_frame_time (forge, 0);
    lv2_atom_forge_object (forge, &object, 0, urid (LV2_PATCH__Get));
    // With no property key the patch:Get asks for every value.
    if (! property.empty())
    {
        lv2_atom_forge_key (forge, urid (LV2_PATCH__property));
        lv2_atom_forge_urid (forge, urid (property.c_str()));
    }
    lv2_atom_forge_pop (forge, &object);
    lv2_atom_forge_pop (forge, &sequence);
    return runWith (input);
}

Lv2MessageHost::Values Lv2MessageHost::run()
{
    auto* forge = &impl->forge;
    // Only a sequence header goes in, which fits easily.
    std::vector<std::uint8_t> input (64);
    lv2_atom_forge_set_buffer (forge, input.data(), input.size());
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (forge, &sequence, 0);
    lv2_atom_forge_pop (forge, &sequence);
    return runWith (input);
}

Lv2MessageHost::Values Lv2MessageHost::runWith (const std::vector<std::uint8_t>& input)
{
    Values received;
    if (! isRunning())
        return received;

    auto& w = *impl;
    // Overwrites the previous block's input with this block's sequence.
    std::memcpy (w.controlIn.data(), input.data(), std::min (input.size(), atomBufferBytes));
    // An output port's atom tells the plug-in how much room there is; the plug-in writes a sequence.
    auto* out = reinterpret_cast<LV2_Atom_Sequence*> (w.controlOut.data());
    // Reset every block: the previous run left a Sequence here, and the plug-in reads this Chunk's
    // size as the room it may write.
    out->atom.type = urid (LV2_ATOM__Chunk);
    out->atom.size = (uint32_t) (atomBufferBytes - sizeof (LV2_Atom));

    // Every audio buffer is zeroed, so inputs get silence whatever the last block wrote.
    for (auto& channel : w.audio)
        std::fill (channel.begin(), channel.end(), 0.0f);
    lilv_instance_run (w.instance, blockLength);

    // If the plug-in wrote no sequence, nothing is reported.
    if (out->atom.type != urid (LV2_ATOM__Sequence))
        return received;

    LV2_ATOM_SEQUENCE_FOREACH (out, event)
    {
        if (! lv2_atom_forge_is_object_type (&w.forge, event->body.type))
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        // state:StateChanged notices are skipped without counting as unexpected.
        if (object->body.otype == urid (LV2_STATE__StateChanged))
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, urid (LV2_PATCH__property), &property, urid (LV2_PATCH__value), &value, 0);
        if (object->body.otype != urid (LV2_PATCH__Set) || property == nullptr || value == nullptr
            || property->type != urid (LV2_ATOM__URID) || value->type != urid (LV2_ATOM__Float))
        {
            // The count adds up over the host's whole life, across blocks.
            ++unexpected;
            continue;
        }

        // A later Set of the same property in one block overwrites the earlier value.
        received[UridMap::get().unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)]
            = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
    }

    return received;
}

Lv2MessageHost::State Lv2MessageHost::save()
{
    State state;
    const auto* interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (impl->instance, LV2_STATE__interface));
    // A plug-in without the state interface yields an empty State.
    if (interface == nullptr)
        return state;

    // The store callback copies each value's bytes into the map under its URID; a repeated key
    // overwrites the earlier entry.
    interface->save (lilv_instance_get_handle (impl->instance),
                     [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t flags)
                     {
                         const auto* bytes = static_cast<const char*> (value);
                         (*static_cast<State*> (handle))[key] = { { bytes, bytes + size }, type, flags };
                         return (LV2_State_Status) LV2_STATE_SUCCESS;
                     },
                     &state, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, impl->features.data());
    return state;
}

bool Lv2MessageHost::restore (const State& state)
{
    const auto* interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (impl->instance, LV2_STATE__interface));
    if (interface == nullptr)
        return false;

    // The retrieve callback returns pointers into state itself, so state must outlive the call;
    // keys it lacks return nullptr. It only reads, whatever the const_cast.
    const auto status = interface->restore (
        lilv_instance_get_handle (impl->instance),
        [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
        {
            const auto& saved = *static_cast<const State*> (handle);
            const auto entry = saved.find (key);
            if (entry == saved.end())
                return nullptr;
            *size = entry->second.bytes.size();
            *type = entry->second.type;
            *flags = entry->second.flags;
            return entry->second.bytes.data();
        },
        const_cast<State*> (&state), 0, impl->features.data());
    // True only for LV2_STATE_SUCCESS.
    return status == LV2_STATE_SUCCESS;
}
} // namespace orvane::host
