-- Run by ardour7-lua from scripts/ardour-check: a session with one stereo track that monitors its
-- input (the dummy engine's swelling sine sweep) through Velmora, saved for the GUI to open.
-- Arguments: the session folder, the session name.

local folder, name = arg[1], arg[2]

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:stop ()
AudioEngine:set_device_name ("Sine Sweep Swell")
AudioEngine:set_sample_rate (48000)
AudioEngine:set_buffer_size (1024)
AudioEngine:start ()

local s = create_session (folder, name, 48000)
assert (s, "the session could not be created")

local tracks = s:new_audio_track (2, 2, nil, 1, "Velmora", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local track = tracks:front ()
local velmora = ARDOUR.LuaAPI.new_plugin (s, "https://torresonante.com/plugins/velmora", ARDOUR.PluginType.LV2, "")
assert (not velmora:isnil (), "Velmora's LV2 bundle was not found")
assert (track:add_processor_by_index (velmora, 0, nil, true) == 0, "Velmora could not be added to the track")
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
-- The sweep swells to full scale; 16 dB less keeps the VU needle on its scale most of the time.
track:trim_control ():set_value (ARDOUR.DSP.dB_to_coefficient (-16), PBD.GroupControlDisposition.NoGroup)
ARDOUR.LuaAPI.usleep (500000) -- the engine applies the choice in its next cycles

s:save_state ("", false, false, false, false, false)
close_session ()
print ("session ready")
