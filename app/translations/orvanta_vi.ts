<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi" sourcelanguage="en">
<context>
    <name></name>
    <message id="capture_silent">
        <source>No meeting audio received yet. Check that someone is speaking. If it stays silent, check the selected app and the sound server (PulseAudio / PipeWire).</source>
        <translation>Chưa nhận được âm thanh cuộc họp. Hãy kiểm tra xem có ai đang nói không. Nếu vẫn im lặng, hãy kiểm tra ứng dụng đã chọn và máy chủ âm thanh (PulseAudio / PipeWire).</translation>
    </message>
    <message id="capture_starting_slow">
        <source>System audio capture is not ready yet. Check that the sound server (PulseAudio / PipeWire) is running, or stop and start again.</source>
        <translation>Chưa sẵn sàng thu âm thanh hệ thống. Hãy kiểm tra máy chủ âm thanh (PulseAudio / PipeWire) có đang chạy không, hoặc dừng rồi bắt đầu lại.</translation>
    </message>
    <message id="overlay_locked">
        <source>Lock subtitle position</source>
        <translation>Khóa vị trí phụ đề</translation>
    </message>
    <message id="overlay_locked_hint">
        <source>Unlock to drag the subtitles. When locked, clicks pass through to the video.</source>
        <translation>Mở khóa để kéo phụ đề. Khi khóa, thao tác nhấp sẽ đi xuyên qua tới video.</translation>
    </message>
    <message id="capture_failed">
        <source>Meeting audio capture stopped. Check the selected app and start again. If needed, check that the sound server (PulseAudio / PipeWire) is running.</source>
        <translation>Đã dừng thu âm thanh cuộc họp. Hãy kiểm tra ứng dụng đã chọn rồi bắt đầu lại. Nếu cần, hãy kiểm tra máy chủ âm thanh (PulseAudio / PipeWire) có đang chạy không.</translation>
    </message>
    <message id="app_sub">
        <source>Meeting interpreter · Linux</source>
        <translation>Phiên dịch cuộc họp · Linux</translation>
    </message>
    <message id="login_title">
        <source>Sign in to Orvanta</source>
        <translation>Đăng nhập Orvanta</translation>
    </message>
    <message id="login_sub">
        <source>Your account and VP balance are kept on the Orvanta server.</source>
        <translation>Tài khoản và số dư VP của bạn được lưu trên máy chủ Orvanta.</translation>
    </message>
    <message id="email_ph">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="code_ph">
        <source>12-digit code</source>
        <translation>Mã 12 chữ số</translation>
    </message>
    <message id="send_code">
        <source>Send code</source>
        <translation>Gửi mã</translation>
    </message>
    <message id="resend_in">
        <source>Resend in %ds</source>
        <translation>Gửi lại sau %d giây</translation>
    </message>
    <message id="login">
        <source>Sign in</source>
        <translation>Đăng nhập</translation>
    </message>
    <message id="code_sent">
        <source>Code sent to %@ — valid for 5 minutes</source>
        <translation>Đã gửi mã đến %@ — có hiệu lực trong 5 phút</translation>
    </message>
    <message id="note_no_code">
        <source>No code? The server may send codes only to addresses its operator added. Ask the operator of your Orvanta server — they also give VP.</source>
        <translation>Không nhận được mã? Máy chủ có thể chỉ gửi mã đến địa chỉ mà người quản lý đã thêm. Hãy hỏi người quản lý máy chủ Orvanta của bạn — họ cũng cấp VP.</translation>
    </message>
    <message id="logout">
        <source>Sign out</source>
        <translation>Đăng xuất</translation>
    </message>
    <message id="not_logged_in">
        <source>Not signed in</source>
        <translation>Chưa đăng nhập</translation>
    </message>
    <message id="lane_title">
        <source>Translation line</source>
        <translation>Tuyến dịch</translation>
    </message>
    <message id="lane_fast">
        <source>Fast Live Translation</source>
        <translation>Dịch trực tiếp nhanh</translation>
    </message>
    <message id="lane_fast_sub">
        <source>Low latency, quicker translations</source>
        <translation>Độ trễ thấp, dịch nhanh hơn</translation>
    </message>
    <message id="lane_expressive">
        <source>Expressive Voice Translation</source>
        <translation>Dịch giọng nói biểu cảm</translation>
    </message>
    <message id="lane_expressive_sub">
        <source>Voice that aims to match the speaker’s gender and emotion</source>
        <translation>Giọng nói cố gắng khớp với giới tính và cảm xúc của người nói</translation>
    </message>
    <message id="price_per_unit">
        <source>%@ VP / %ds</source>
        <translation>%@ VP / %d giây</translation>
    </message>
    <message id="promo">
        <source>Limited offer</source>
        <translation>Ưu đãi có hạn</translation>
    </message>
    <message id="lane_unsupported">
        <source>No %@</source>
        <translation>Không hỗ trợ %@</translation>
    </message>
    <message id="my_lang">
        <source>I speak</source>
        <translation>Tôi nói</translation>
    </message>
    <message id="their_lang">
        <source>They speak</source>
        <translation>Họ nói</translation>
    </message>
    <message id="swap">
        <source>Swap</source>
        <translation>Đổi chiều</translation>
    </message>
    <message id="mode_title">
        <source>Mode</source>
        <translation>Chế độ</translation>
    </message>
    <message id="mode_listen">
        <source>Listen only</source>
        <translation>Chỉ nghe</translation>
    </message>
    <message id="mode_listen_sub">
        <source>Their words, translated, in your headphones. Your microphone is untouched — nobody in the meeting can tell.</source>
        <translation>Lời của họ được dịch và phát trong tai nghe của bạn. Micrô của bạn không bị thay đổi — không ai trong cuộc họp biết.</translation>
    </message>
    <message id="mode_duplex">
        <source>Two-way</source>
        <translation>Hai chiều</translation>
    </message>
    <message id="mode_duplex_sub">
        <source>Also sends your words, translated, into the meeting. Set the microphone in Zoom / Teams / WeChat to “Orvanta Virtual Audio”.</source>
        <translation>Đồng thời dịch lời bạn và gửi vào cuộc họp. Hãy chọn micrô “Orvanta Virtual Audio” trong Zoom / Teams / WeChat.</translation>
    </message>
    <message id="driver_missing">
        <source>The virtual microphone isn’t installed, so two-way is unavailable. Press “Create the virtual microphone” under “In your headphones”.</source>
        <translation>Chưa cài micrô ảo nên không dùng được chế độ hai chiều. Hãy bấm “Tạo micrô ảo” trong phần “Trong tai nghe”.</translation>
    </message>
    <message id="source_title">
        <source>Listen to</source>
        <translation>Nghe từ</translation>
    </message>
    <message id="source_system">
        <source>Whole system (all audio)</source>
        <translation>Toàn hệ thống (mọi âm thanh)</translation>
    </message>
    <message id="refresh">
        <source>Refresh</source>
        <translation>Làm mới</translation>
    </message>
    <message id="overlay">
        <source>Floating subtitles</source>
        <translation>Phụ đề nổi</translation>
    </message>
    <message id="listen_title">
        <source>In your headphones</source>
        <translation>Trong tai nghe</translation>
    </message>
    <message id="translation_volume">
        <source>Translation volume</source>
        <translation>Âm lượng bản dịch</translation>
    </message>
    <message id="mute_original">
        <source>Mute the original, hear only the translation</source>
        <translation>Tắt tiếng gốc, chỉ nghe bản dịch</translation>
    </message>
    <message id="mute_original_sub">
        <source>The meeting’s own audio is muted while running and comes back on Stop or quit.</source>
        <translation>Âm thanh gốc của cuộc họp bị tắt khi đang chạy và sẽ bật lại khi Dừng hoặc thoát.</translation>
    </message>
    <message id="save_record">
        <source>Save meeting records</source>
        <translation>Lưu biên bản cuộc họp</translation>
    </message>
    <message id="open_records">
        <source>Open records folder</source>
        <translation>Mở thư mục biên bản</translation>
    </message>
    <message id="record_note">
        <source>Records stay on this computer in Documents/Orvanta and are never uploaded.</source>
        <translation>Biên bản chỉ lưu trên máy tính này trong Documents/Orvanta và không bao giờ được tải lên.</translation>
    </message>
    <message id="cost_est">
        <source>about %@ VP / min</source>
        <translation>khoảng %@ VP / phút</translation>
    </message>
    <message id="start_listen">
        <source>Start listening</source>
        <translation>Bắt đầu nghe</translation>
    </message>
    <message id="start_duplex">
        <source>Start two-way</source>
        <translation>Bắt đầu hai chiều</translation>
    </message>
    <message id="stop">
        <source>Stop</source>
        <translation>Dừng</translation>
    </message>
    <message id="status_idle">
        <source>Not started</source>
        <translation>Chưa bắt đầu</translation>
    </message>
    <message id="status_starting">
        <source>Connecting…</source>
        <translation>Đang kết nối…</translation>
    </message>
    <message id="status_live">
        <source>Translating</source>
        <translation>Đang dịch</translation>
    </message>
    <message id="status_reconnecting">
        <source>Connection lost — reconnecting (attempt %d)…</source>
        <translation>Mất kết nối — đang kết nối lại (lần %d)…</translation>
    </message>
    <message id="status_stopped">
        <source>Stopped</source>
        <translation>Đã dừng</translation>
    </message>
    <message id="them">
        <source>Them</source>
        <translation>Họ</translation>
    </message>
    <message id="me">
        <source>Me</source>
        <translation>Tôi</translation>
    </message>
    <message id="empty_conv">
        <source>Once started, both sides of the conversation appear here in both languages.</source>
        <translation>Sau khi bắt đầu, lời của cả hai bên sẽ hiện ở đây bằng cả hai ngôn ngữ.</translation>
    </message>
    <message id="headset_tip">
        <source>Use headphones — on speakers the microphone picks up the translation again.</source>
        <translation>Hãy dùng tai nghe — nếu dùng loa, micrô sẽ thu lại bản dịch.</translation>
    </message>
    <message id="copy_all">
        <source>Copy all</source>
        <translation>Sao chép tất cả</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>Xóa</translation>
    </message>
    <message id="open_log">
        <source>Open log</source>
        <translation>Mở nhật ký</translation>
    </message>
    <message id="restore">
        <source>Restore everything</source>
        <translation>Khôi phục tất cả</translation>
    </message>
    <message id="restored">
        <source>Everything stopped: no translation, nothing taken from the meeting program or your microphone, and nothing goes into the virtual microphone.
If Zoom / WeChat still has Orvanta as its microphone, switch it back to the built-in one.</source>
        <translation>Đã dừng mọi thứ: không dịch nữa, không lấy âm thanh từ ứng dụng họp hay micrô của bạn, và không đưa gì vào micrô ảo.
Nếu Zoom / WeChat vẫn dùng Orvanta làm micrô, hãy chuyển lại về micrô tích hợp.</translation>
    </message>
    <message id="fell_back_duplex">
        <source>Translation dropped. The meeting now hears your own voice, untranslated. Press Start to translate again.</source>
        <translation>Bản dịch bị ngắt. Cuộc họp đang nghe giọng thật của bạn, chưa dịch. Nhấn Bắt đầu để dịch lại.</translation>
    </message>
    <message id="fell_back_listen">
        <source>Translation dropped and stopped. Your microphone was never changed.</source>
        <translation>Bản dịch bị ngắt và đã dừng. Micrô của bạn chưa từng bị thay đổi.</translation>
    </message>
    <message id="out_of_vp">
        <source>Out of VP — translation stopped. Ask the operator of your Orvanta server for more.</source>
        <translation>Hết VP — đã dừng dịch. Hãy nhờ người quản lý máy chủ Orvanta của bạn cấp thêm.</translation>
    </message>
    <message id="vp_too_low">
        <source>You need more than %d VP to start. Ask the operator of your Orvanta server for more.</source>
        <translation>Cần nhiều hơn %d VP để bắt đầu. Hãy nhờ người quản lý máy chủ Orvanta của bạn cấp thêm.</translation>
    </message>
    <message id="lane_failed">
        <source>Translation (%@) couldn't connect: %@</source>
        <translation>Không kết nối được bản dịch (%@): %@</translation>
    </message>
    <message id="engine_address_invalid">
        <source>Invalid engine address.</source>
        <translation>Địa chỉ công cụ dịch không hợp lệ.</translation>
    </message>
    <message id="engine_address_insecure">
        <source>Refusing to open the unencrypted engine address of %@: only wss:// is allowed outside this computer.</source>
        <translation>Từ chối mở địa chỉ công cụ dịch không mã hóa của %@: ngoài máy này chỉ cho phép wss://.</translation>
    </message>
    <message id="engine_setup_timeout">
        <source>The engine did not accept the setup within %d seconds.</source>
        <translation>Công cụ dịch không chấp nhận thiết lập trong %d giây.</translation>
    </message>
    <message id="engine_setup_refused">
        <source>The translation engine refused the settings of this translation. Start again; if it keeps happening, choose other languages.</source>
        <translation>Công cụ dịch đã từ chối thiết lập của lần dịch này. Hãy bắt đầu lại; nếu vẫn xảy ra, hãy chọn ngôn ngữ khác.</translation>
    </message>
    <message id="quit_warn_title">
        <source>They won’t hear you after quitting</source>
        <translation>Sau khi thoát, họ sẽ không nghe thấy bạn</translation>
    </message>
    <message id="quit_warn_body">
        <source>If Zoom, WeChat or another app still uses Orvanta as its microphone, it will get silence once this quits. Switch it back to the built-in microphone.</source>
        <translation>Nếu Zoom, WeChat hoặc ứng dụng khác vẫn dùng Orvanta làm micrô, ứng dụng đó sẽ chỉ nhận im lặng sau khi thoát. Hãy chuyển lại về micrô tích hợp.</translation>
    </message>
    <message id="quit_anyway">
        <source>Quit anyway</source>
        <translation>Vẫn thoát</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message id="quit_app">
        <source>Quit Orvanta</source>
        <translation>Thoát Orvanta</translation>
    </message>
    <message id="menu_open">
        <source>Open Orvanta</source>
        <translation>Mở Orvanta</translation>
    </message>
    <message id="login_item">
        <source>Open at login</source>
        <translation>Mở khi đăng nhập</translation>
    </message>
    <message id="ui_lang">
        <source>Language</source>
        <translation>Ngôn ngữ</translation>
    </message>
    <message id="advanced">
        <source>Advanced</source>
        <translation>Nâng cao</translation>
    </message>
    <message id="mode_passthrough">
        <source>Your own voice, untranslated</source>
        <translation>Giọng thật của bạn, không dịch</translation>
    </message>
    <message id="mode_tone">
        <source>A test sound for the meeting (440 Hz)</source>
        <translation>Âm thử cho cuộc họp (440 Hz)</translation>
    </message>
    <message id="mode_off">
        <source>Stopped</source>
        <translation>Đã dừng</translation>
    </message>
    <message id="driver_ok">
        <source>Virtual microphone installed</source>
        <translation>Đã cài micrô ảo</translation>
    </message>
    <message id="mic_hint">
        <source>For two-way, pick Orvanta as the meeting app’s microphone</source>
        <translation>Để dùng hai chiều, hãy chọn Orvanta làm micrô của ứng dụng họp</translation>
    </message>
    <message id="err_login_expired">
        <source>Your sign-in expired. Please sign in again</source>
        <translation>Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại</translation>
    </message>
    <message id="err_login_required">
        <source>Please sign in first</source>
        <translation>Vui lòng đăng nhập trước</translation>
    </message>
    <message id="err_email_code_invalid">
        <source>That code isn’t right</source>
        <translation>Mã không đúng</translation>
    </message>
    <message id="err_email_code_expired">
        <source>The code expired. Send a new one</source>
        <translation>Mã đã hết hạn. Hãy gửi mã mới</translation>
    </message>
    <message id="err_email_code_attempts_exceeded">
        <source>Too many wrong attempts. Send a new code</source>
        <translation>Nhập sai quá nhiều lần. Hãy gửi mã mới</translation>
    </message>
    <message id="err_email_invalid">
        <source>That email address doesn’t look right</source>
        <translation>Địa chỉ email có vẻ không đúng</translation>
    </message>
    <message id="err_too_many_requests">
        <source>Too many requests. Try again shortly</source>
        <translation>Quá nhiều yêu cầu. Hãy thử lại sau ít phút</translation>
    </message>
    <message id="err_points_not_enough">
        <source>Not enough VP. Ask the operator of your Orvanta server for more.</source>
        <translation>Không đủ VP. Hãy nhờ người quản lý máy chủ Orvanta của bạn cấp thêm.</translation>
    </message>
    <message id="err_unsupported_language">
        <source>This line doesn’t support the selected language</source>
        <translation>Tuyến này không hỗ trợ ngôn ngữ đã chọn</translation>
    </message>
    <message id="err_insecure_url">
        <source>The server address must start with https:// (plain http:// only works for this computer)</source>
        <translation>Địa chỉ máy chủ phải bắt đầu bằng https:// (http:// chỉ dùng được cho máy tính này)</translation>
    </message>
    <message id="err_server">
        <source>Something went wrong (%@). Try again shortly</source>
        <translation>Đã xảy ra lỗi (%@). Hãy thử lại sau ít phút</translation>
    </message>
    <message id="microphone_converter_failed">
        <source>Cannot create an audio converter for the microphone (input %@ Hz).</source>
        <translation>Không thể tạo bộ chuyển đổi âm thanh cho micrô (đầu vào %@ Hz).</translation>
    </message>
    <message id="output_converter_failed">
        <source>Cannot create an audio converter (output %@ Hz).</source>
        <translation>Không thể tạo bộ chuyển đổi âm thanh (đầu ra %@ Hz).</translation>
    </message>
    <message id="login_item_remove_failed">
        <source>Cannot remove %@</source>
        <translation>Không thể xóa %@</translation>
    </message>
    <message id="login_item_create_failed">
        <source>Cannot create %@</source>
        <translation>Không thể tạo %@</translation>
    </message>
    <message id="program_closed_waiting">
        <source>%@ closed — waiting for it…</source>
        <translation>%@ đã đóng — đang chờ ứng dụng mở lại…</translation>
    </message>
    <message id="program_gone">
        <source>%@ closed and didn’t come back within a minute, so listening stopped.</source>
        <translation>%@ đã đóng và không mở lại trong vòng một phút nên đã dừng nghe.</translation>
    </message>
    <message id="translation_level">
        <source>Translation</source>
        <translation>Bản dịch</translation>
    </message>
    <message id="original_level">
        <source>Original</source>
        <translation>Âm gốc</translation>
    </message>
    <message id="original_level_hint">
        <source>How loud you still hear the meeting itself under the translation</source>
        <translation>Âm lượng cuộc họp gốc bạn vẫn nghe bên dưới bản dịch</translation>
    </message>
    <message id="output_device">
        <source>Play on</source>
        <translation>Phát qua</translation>
    </message>
    <message id="microphone_device">
        <source>Microphone</source>
        <translation>Micrô</translation>
    </message>
    <message id="system_default">
        <source>System default</source>
        <translation>Mặc định của hệ thống</translation>
    </message>
    <message id="device_fell_back">
        <source>“%@” is not available — using the system default until it is back.</source>
        <translation>“%@” không khả dụng — đang dùng thiết bị mặc định cho đến khi nó trở lại.</translation>
    </message>
    <message id="create_virtual_mic">
        <source>Create the virtual microphone</source>
        <translation>Tạo micrô ảo</translation>
    </message>
    <message id="creating_virtual_mic">
        <source>Creating the virtual microphone…</source>
        <translation>Đang tạo micrô ảo…</translation>
    </message>
    <message id="virtual_mic_create_failed">
        <source>The virtual microphone could not be created. Check that the sound server (PulseAudio / PipeWire) is running, then try again.</source>
        <translation>Không tạo được micrô ảo. Hãy kiểm tra máy chủ âm thanh (PulseAudio / PipeWire) có đang chạy không rồi thử lại.</translation>
    </message>
    <message id="level_meter">
        <source>Live level</source>
        <translation>Mức âm hiện tại</translation>
    </message>
    <message id="sound_server_down">
        <source>The sound server (PulseAudio / PipeWire) isn’t answering. Check that it is running, then start again.</source>
        <translation>Máy chủ âm thanh (PulseAudio / PipeWire) không phản hồi. Hãy kiểm tra nó có đang chạy không rồi bắt đầu lại.</translation>
    </message>
    <message id="output_none">
        <source>There are no headphones or speakers to play the translation on. Connect some, then start again.</source>
        <translation>Không có tai nghe hay loa nào để phát bản dịch. Hãy kết nối rồi bắt đầu lại.</translation>
    </message>
    <message id="output_gone">
        <source>The headphones or speakers playing the translation went away. Connect them again or pick another device under “Play on”, then start again.</source>
        <translation>Tai nghe hoặc loa đang phát bản dịch đã bị ngắt. Hãy kết nối lại hoặc chọn thiết bị khác ở “Phát qua” rồi bắt đầu lại.</translation>
    </message>
    <message id="output_failed">
        <source>The translation can’t be played on the chosen device. Pick another device under “Play on”, then start again.</source>
        <translation>Không phát được bản dịch trên thiết bị đã chọn. Hãy chọn thiết bị khác ở “Phát qua” rồi bắt đầu lại.</translation>
    </message>
    <message id="microphone_none">
        <source>No microphone found. Connect one, then start again.</source>
        <translation>Không tìm thấy micrô. Hãy kết nối một micrô rồi bắt đầu lại.</translation>
    </message>
    <message id="microphone_gone">
        <source>The microphone went away. Connect it again or pick another one under “Microphone”, then start again.</source>
        <translation>Micrô đã bị ngắt. Hãy kết nối lại hoặc chọn micrô khác ở “Micrô” rồi bắt đầu lại.</translation>
    </message>
    <message id="microphone_failed">
        <source>The microphone can’t be opened. Pick another one under “Microphone”, then start again.</source>
        <translation>Không mở được micrô. Hãy chọn micrô khác ở “Micrô” rồi bắt đầu lại.</translation>
    </message>
    <message id="virtual_mic_gone">
        <source>The virtual microphone was removed, so the meeting no longer hears you. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>Micrô ảo đã bị gỡ nên người trong cuộc họp không còn nghe thấy bạn. Hãy tạo lại bằng “Tạo micrô ảo” rồi bắt đầu lại.</translation>
    </message>
    <message id="virtual_mic_failed">
        <source>Orvanta can’t play into the virtual microphone. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>Không phát được âm thanh vào micrô ảo. Hãy tạo lại bằng “Tạo micrô ảo” rồi bắt đầu lại.</translation>
    </message>
    <message id="capture_host_broken">
        <source>Orvanta’s audio capture helper can’t be started. Reinstall Orvanta, then start again.</source>
        <translation>Không khởi động được trình hỗ trợ thu âm thanh của Orvanta. Hãy cài đặt lại Orvanta rồi bắt đầu lại.</translation>
    </message>
    <message id="net_offline">
        <source>This computer isn’t connected to a network. Connect it, then try again.</source>
        <translation>Máy tính này chưa kết nối mạng. Hãy kết nối rồi thử lại.</translation>
    </message>
    <message id="server_not_found">
        <source>Can’t find your Orvanta server’s address. Check the internet connection and the server address, then try again.</source>
        <translation>Không tìm thấy địa chỉ máy chủ Orvanta của bạn. Hãy kiểm tra kết nối internet và địa chỉ máy chủ rồi thử lại.</translation>
    </message>
    <message id="server_refused">
        <source>Your Orvanta server refused the connection; it may not be running. Check the server address, or try again later.</source>
        <translation>Máy chủ Orvanta của bạn đã từ chối kết nối, có thể nó không chạy. Hãy kiểm tra địa chỉ máy chủ hoặc thử lại sau.</translation>
    </message>
    <message id="server_timeout">
        <source>Your Orvanta server didn’t answer in time. Check the internet connection, then try again.</source>
        <translation>Máy chủ Orvanta của bạn không trả lời kịp. Hãy kiểm tra kết nối internet rồi thử lại.</translation>
    </message>
    <message id="server_tls">
        <source>A secure connection to your Orvanta server couldn’t be made (its certificate wasn’t accepted). Check the server address, or ask the server’s operator.</source>
        <translation>Không thể tạo kết nối an toàn tới máy chủ Orvanta của bạn (chứng chỉ không được chấp nhận). Hãy kiểm tra địa chỉ máy chủ hoặc hỏi người quản lý máy chủ.</translation>
    </message>
    <message id="server_closed">
        <source>Your Orvanta server closed the connection before answering. Try again in a moment.</source>
        <translation>Máy chủ Orvanta của bạn đã đóng kết nối trước khi trả lời. Hãy thử lại sau giây lát.</translation>
    </message>
    <message id="engine_unreachable">
        <source>Can’t connect to the translation engine. Check the internet connection, then start again.</source>
        <translation>Không kết nối được công cụ dịch. Hãy kiểm tra kết nối internet rồi bắt đầu lại.</translation>
    </message>
    <message id="engine_not_found">
        <source>Can’t find the translation engine’s address. Check the internet connection, then start again.</source>
        <translation>Không tìm thấy địa chỉ của công cụ dịch. Hãy kiểm tra kết nối internet rồi bắt đầu lại.</translation>
    </message>
    <message id="engine_refused">
        <source>The translation engine refused the connection. If you use your own engine key, check it; otherwise start again later.</source>
        <translation>Công cụ dịch đã từ chối kết nối. Nếu bạn dùng khóa công cụ của riêng mình, hãy kiểm tra nó; nếu không, hãy bắt đầu lại sau.</translation>
    </message>
    <message id="engine_connect_timeout">
        <source>The translation engine didn’t answer in time. Check the internet connection, then start again.</source>
        <translation>Công cụ dịch không trả lời kịp. Hãy kiểm tra kết nối internet rồi bắt đầu lại.</translation>
    </message>
    <message id="engine_tls">
        <source>A secure connection to the translation engine couldn’t be made. Check the internet connection (a network that inspects traffic can cause this), then start again.</source>
        <translation>Không thể tạo kết nối an toàn tới công cụ dịch. Hãy kiểm tra kết nối internet (mạng có kiểm tra lưu lượng có thể gây ra lỗi này) rồi bắt đầu lại.</translation>
    </message>
    <message id="engine_closed">
        <source>The translation engine closed the connection. Start again; if it keeps happening, try again later.</source>
        <translation>Công cụ dịch đã đóng kết nối. Hãy bắt đầu lại; nếu vẫn xảy ra, hãy thử lại sau.</translation>
    </message>
    <message id="engine_error">
        <source>The translation engine reported an error and stopped this translation. Start again; if it keeps happening, try again later.</source>
        <translation>Công cụ dịch đã báo lỗi và dừng lần dịch này. Hãy bắt đầu lại; nếu vẫn xảy ra, hãy thử lại sau.</translation>
    </message>
    <message id="err_engine_unavailable">
        <source>The translation engine isn’t available right now. Try again in a moment.</source>
        <translation>Công cụ dịch hiện không khả dụng. Hãy thử lại sau giây lát.</translation>
    </message>
    <message id="err_storage_unavailable">
        <source>Your Orvanta server can’t reach its storage right now. Try again in a moment.</source>
        <translation>Máy chủ Orvanta của bạn hiện không truy cập được bộ lưu trữ. Hãy thử lại sau giây lát.</translation>
    </message>
    <message id="err_server_error">
        <source>Your Orvanta server had a problem. Try again in a moment.</source>
        <translation>Máy chủ Orvanta của bạn gặp sự cố. Hãy thử lại sau giây lát.</translation>
    </message>
    <message id="err_account_disabled">
        <source>This account is disabled. Ask the operator of your Orvanta server.</source>
        <translation>Tài khoản này đã bị vô hiệu hóa. Hãy hỏi người quản lý máy chủ Orvanta của bạn.</translation>
    </message>
    <message id="err_engine_unsupported">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>Máy chủ Orvanta của bạn không cung cấp tuyến này. Hãy chọn tuyến còn lại.</translation>
    </message>
    <message id="err_lane_unknown">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>Máy chủ Orvanta của bạn không cung cấp tuyến này. Hãy chọn tuyến còn lại.</translation>
    </message>
    <message id="err_not_found">
        <source>This address doesn’t answer like an Orvanta server. Check the server address.</source>
        <translation>Địa chỉ này không phản hồi như một máy chủ Orvanta. Hãy kiểm tra địa chỉ máy chủ.</translation>
    </message>
    <message id="server_unreachable">
        <source>Can’t reach your Orvanta server. Check the connection, then try again.</source>
        <translation>Không kết nối được máy chủ Orvanta của bạn. Hãy kiểm tra kết nối rồi thử lại.</translation>
    </message>
    <message id="retry">
        <source>Try again</source>
        <translation>Thử lại</translation>
    </message>
    <message id="translation_stopped">
        <source>Translation stopped.</source>
        <translation>Đã dừng dịch.</translation>
    </message>
    <message id="driver_missing_short">
        <source>Virtual microphone not installed</source>
        <translation>Chưa cài micrô ảo</translation>
    </message>
    <message id="copied">
        <source>Copied</source>
        <translation>Đã sao chép</translation>
    </message>
    <message id="way_own_key">
        <source>Use my own API key (Google, Alibaba or OpenAI)</source>
        <translation>Dùng khóa API của tôi (Google, Alibaba hoặc OpenAI)</translation>
    </message>
    <message id="way_server">
        <source>Sign in to an Orvanta server</source>
        <translation>Đăng nhập vào máy chủ Orvanta</translation>
    </message>
    <message id="own_key_intro">
        <source>Paste one or more API keys: Gemini, DashScope, OpenAI. The key stays on this computer, in the keyring; for each meeting Orvanta asks the provider for a temporary pass made from it, so the key itself never travels with the audio.</source>
        <translation>Dán một hoặc nhiều khóa API: Gemini, DashScope, OpenAI. Khóa chỉ được lưu trong chùm khóa của máy này; mỗi cuộc họp Orvanta dùng nó để xin nhà cung cấp một giấy phép tạm thời, nên bản thân khóa không bao giờ đi cùng âm thanh.</translation>
    </message>
    <message id="own_key_gemini">
        <source>Gemini API key</source>
        <translation>Khóa API Gemini</translation>
    </message>
    <message id="own_key_dashscope">
        <source>DashScope API key</source>
        <translation>Khóa API DashScope</translation>
    </message>
    <message id="own_key_region">
        <source>Where your DashScope key was made</source>
        <translation>Nơi tạo khóa DashScope của bạn</translation>
    </message>
    <message id="region_intl">
        <source>International (Singapore)</source>
        <translation>Quốc tế (Singapore)</translation>
    </message>
    <message id="region_cn">
        <source>Mainland China (Beijing)</source>
        <translation>Trung Quốc đại lục (Bắc Kinh)</translation>
    </message>
    <message id="own_key_limit">
        <source>Monthly limit in minutes</source>
        <translation>Giới hạn mỗi tháng (phút)</translation>
    </message>
    <message id="own_key_test">
        <source>Test key</source>
        <translation>Kiểm tra khóa</translation>
    </message>
    <message id="own_key_save">
        <source>Save and continue</source>
        <translation>Lưu và tiếp tục</translation>
    </message>
    <message id="own_key_forget">
        <source>Forget my key</source>
        <translation>Quên khóa của tôi</translation>
    </message>
    <message id="own_key_testing">
        <source>Testing the key with the provider…</source>
        <translation>Đang kiểm tra khóa với nhà cung cấp…</translation>
    </message>
    <message id="own_key_works">
        <source>The key works.</source>
        <translation>Khóa hoạt động.</translation>
    </message>
    <message id="own_key_missing">
        <source>Paste at least one key.</source>
        <translation>Hãy dán ít nhất một khóa.</translation>
    </message>
    <message id="own_key_invalid">
        <source>The provider refused this key. Check that you copied the whole key, and for DashScope that it was made in the region you chose.</source>
        <translation>Nhà cung cấp đã từ chối khóa này. Hãy kiểm tra bạn đã sao chép đủ khóa, và với DashScope thì khóa phải được tạo ở khu vực đã chọn.</translation>
    </message>
    <message id="own_key_model">
        <source>This key cannot use the translation model. Enable the model for your key in the provider's console, or use another key.</source>
        <translation>Khóa này không dùng được mô hình dịch. Hãy bật mô hình cho khóa trong bảng điều khiển của nhà cung cấp, hoặc dùng khóa khác.</translation>
    </message>
    <message id="own_key_no_temporary">
        <source>This DashScope region gives no temporary keys, which Orvanta needs. Choose the other region, with a key made there.</source>
        <translation>Khu vực DashScope này không cấp khóa tạm thời mà Orvanta cần. Hãy chọn khu vực còn lại, với khóa được tạo ở đó.</translation>
    </message>
    <message id="own_key_unreachable">
        <source>Cannot reach the provider. Check this computer's internet connection and try again.</source>
        <translation>Không kết nối được nhà cung cấp. Hãy kiểm tra kết nối internet của máy này rồi thử lại.</translation>
    </message>
    <message id="own_key_refused">
        <source>The provider did not accept the engine connection. Try again in a moment; if it persists, test the key again.</source>
        <translation>Nhà cung cấp không chấp nhận kết nối engine. Hãy thử lại sau giây lát; nếu vẫn lỗi, hãy kiểm tra lại khóa.</translation>
    </message>
    <message id="own_key_this_run">
        <source>No keyring (Secret Service) is available, so the key is kept for this run only. Start a keyring to keep it.</source>
        <translation>Không có chùm khóa (Secret Service), nên khóa chỉ được giữ trong lần chạy này. Hãy khởi động chùm khóa để lưu lại.</translation>
    </message>
    <message id="own_key_forgotten">
        <source>Your key was removed from this computer.</source>
        <translation>Đã xóa khóa của bạn khỏi máy này.</translation>
    </message>
    <message id="server_address">
        <source>Server address</source>
        <translation>Địa chỉ máy chủ</translation>
    </message>
    <message id="server_address_invalid">
        <source>Use an https:// address (plain http:// only for this computer).</source>
        <translation>Hãy dùng địa chỉ https:// (http:// chỉ cho máy này).</translation>
    </message>
    <message id="usage_today_month">
        <source>Today %@ · month %@</source>
        <translation>Hôm nay %@ · tháng %@</translation>
    </message>
    <message id="err_usage_limit_reached">
        <source>This month's translation limit is reached, so translation stopped. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>Đã đạt giới hạn dịch của tháng này nên việc dịch đã dừng. Để nâng hoặc bỏ giới hạn, hãy đổi “Giới hạn mỗi tháng (phút)” trong mục Chung, ở cuối phần cài đặt bên trái.</translation>
    </message>
    <message id="usage_minutes_of_limit">
        <source>%@/%d min</source>
        <translation>%@/%d ph</translation>
    </message>
    <message id="lane_needs_key">
        <source>Add your %@ API key to use this line.</source>
        <translation>Thêm khóa API %@ để dùng tuyến này.</translation>
    </message>
    <message id="meetings">
        <source>Meetings</source>
        <translation>Cuộc họp</translation>
    </message>
    <message id="meetings_menu">
        <source>Meetings…</source>
        <translation>Cuộc họp…</translation>
    </message>
    <message id="meetings_back">
        <source>Back</source>
        <translation>Quay lại</translation>
    </message>
    <message id="meetings_none">
        <source>No saved meetings yet.</source>
        <translation>Chưa có cuộc họp nào được lưu.</translation>
    </message>
    <message id="meetings_pick">
        <source>Choose a meeting to read it.</source>
        <translation>Chọn một cuộc họp để đọc.</translation>
    </message>
    <message id="meetings_turns">
        <source>%d turns</source>
        <translation>%d lượt nói</translation>
    </message>
    <message id="meetings_search">
        <source>Search this meeting</source>
        <translation>Tìm trong cuộc họp này</translation>
    </message>
    <message id="meetings_rename">
        <source>Rename…</source>
        <translation>Đổi tên…</translation>
    </message>
    <message id="meetings_rename_prompt">
        <source>New name for this meeting:</source>
        <translation>Tên mới cho cuộc họp này:</translation>
    </message>
    <message id="meetings_rename_failed">
        <source>This name cannot be used, or another meeting already has it.</source>
        <translation>Không dùng được tên này, hoặc một cuộc họp khác đã dùng.</translation>
    </message>
    <message id="meetings_delete">
        <source>Move to Trash</source>
        <translation>Chuyển vào thùng rác</translation>
    </message>
    <message id="meetings_delete_ask">
        <source>Move “%@” to the trash?</source>
        <translation>Chuyển “%@” vào thùng rác?</translation>
    </message>
    <message id="meetings_delete_failed">
        <source>The meeting could not be moved to the trash.</source>
        <translation>Không chuyển được cuộc họp vào thùng rác.</translation>
    </message>
    <message id="meetings_reveal">
        <source>Show in Folder</source>
        <translation>Hiện trong thư mục</translation>
    </message>
    <message id="meetings_export">
        <source>Export</source>
        <translation>Xuất</translation>
    </message>
    <message id="export_srt">
        <source>Subtitles (SRT)</source>
        <translation>Phụ đề (SRT)</translation>
    </message>
    <message id="export_vtt">
        <source>Subtitles (WebVTT)</source>
        <translation>Phụ đề (WebVTT)</translation>
    </message>
    <message id="export_md">
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message id="export_txt">
        <source>Plain text</source>
        <translation>Văn bản thuần</translation>
    </message>
    <message id="track_translation">
        <source>Translation</source>
        <translation>Bản dịch</translation>
    </message>
    <message id="track_source">
        <source>Original</source>
        <translation>Bản gốc</translation>
    </message>
    <message id="track_both">
        <source>Both (two files)</source>
        <translation>Cả hai (hai tệp)</translation>
    </message>
    <message id="export_failed">
        <source>The export could not be written: %@</source>
        <translation>Không ghi được tệp xuất: %@</translation>
    </message>
    <message id="meetings_recording">
        <source>This meeting is still being recorded: stop translating to rename it or move it to the trash.</source>
        <translation>Cuộc họp này vẫn đang được ghi: hãy dừng dịch để đổi tên hoặc chuyển vào thùng rác.</translation>
    </message>
    <message id="speaker_label">
        <source>Speaker %@</source>
        <translation>Người nói %@</translation>
    </message>
    <message id="source_with_pid">
        <source>%@ (process %@)</source>
        <translation>%@ (tiến trình %@)</translation>
    </message>
    <message id="source_ended">
        <source>%@ (ended)</source>
        <translation>%@ (đã kết thúc)</translation>
    </message>
    <message id="source_unnamed">
        <source>The chosen program</source>
        <translation>Chương trình đã chọn</translation>
    </message>
    <message id="source_ended_refused">
        <source>%@ has ended. Open it again, or choose another entry in “Listen to”.</source>
        <translation>%@ đã kết thúc. Hãy mở lại hoặc chọn mục khác trong “Nghe từ”.</translation>
    </message>
    <message id="language_name_zh">
        <source>Chinese (Simplified)</source>
        <translation>Tiếng Trung (Giản thể)</translation>
    </message>
    <message id="language_name_zh_tw">
        <source>Chinese (Traditional)</source>
        <translation>Tiếng Trung (Phồn thể)</translation>
    </message>
    <message id="language_name_ja">
        <source>Japanese</source>
        <translation>Tiếng Nhật</translation>
    </message>
    <message id="language_name_en">
        <source>English</source>
        <translation>Tiếng Anh</translation>
    </message>
    <message id="language_name_ko">
        <source>Korean</source>
        <translation>Tiếng Hàn</translation>
    </message>
    <message id="language_name_vi">
        <source>Vietnamese</source>
        <translation>Tiếng Việt</translation>
    </message>
    <message id="language_name_ne">
        <source>Nepali</source>
        <translation>Tiếng Nepal</translation>
    </message>
    <message id="language_name_si">
        <source>Sinhala</source>
        <translation>Tiếng Sinhala</translation>
    </message>
    <message id="language_name_id">
        <source>Indonesian</source>
        <translation>Tiếng Indonesia</translation>
    </message>
    <message id="language_name_ur">
        <source>Urdu</source>
        <translation>Tiếng Urdu</translation>
    </message>
    <message id="language_name_hi">
        <source>Hindi</source>
        <translation>Tiếng Hindi</translation>
    </message>
    <message id="language_name_th">
        <source>Thai</source>
        <translation>Tiếng Thái</translation>
    </message>
    <message id="language_name_fr">
        <source>French</source>
        <translation>Tiếng Pháp</translation>
    </message>
    <message id="language_name_es">
        <source>Spanish</source>
        <translation>Tiếng Tây Ban Nha</translation>
    </message>
    <message id="language_name_de">
        <source>German</source>
        <translation>Tiếng Đức</translation>
    </message>
    <message id="language_name_it">
        <source>Italian</source>
        <translation>Tiếng Ý</translation>
    </message>
    <message id="language_name_pt">
        <source>Portuguese</source>
        <translation>Tiếng Bồ Đào Nha</translation>
    </message>
    <message id="language_name_ru">
        <source>Russian</source>
        <translation>Tiếng Nga</translation>
    </message>
    <message id="language_name_tr">
        <source>Turkish</source>
        <translation>Tiếng Thổ Nhĩ Kỳ</translation>
    </message>
    <message id="language_choose">
        <source>Choose…</source>
        <translation>Chọn…</translation>
    </message>
    <message id="language_choose_theirs">
        <source>Choose the language they speak under “They speak”, then start.</source>
        <translation>Hãy chọn ngôn ngữ họ nói ở “Họ nói”, rồi bắt đầu.</translation>
    </message>
    <message id="usage_over_limit">
        <source>%@ · limit reached</source>
        <translation>%@ · đã đạt giới hạn</translation>
    </message>
    <message id="usage_limit_refused">
        <source>This month's limit of %d min is used up, so translation didn't start. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>Đã dùng hết giới hạn %d phút của tháng này nên chưa bắt đầu dịch. Để nâng hoặc bỏ giới hạn, hãy đổi “Giới hạn mỗi tháng (phút)” trong mục Chung, ở cuối phần cài đặt bên trái.</translation>
    </message>
    <message id="listening_device">
        <source>Headphones or speakers</source>
        <translation>Tai nghe hay loa</translation>
    </message>
    <message id="listening_headphones">
        <source>Headphones</source>
        <translation>Tai nghe</translation>
    </message>
    <message id="listening_speakers">
        <source>Speakers</source>
        <translation>Loa</translation>
    </message>
    <message id="listening_headphones_hint">
        <source>Headphones: your microphone goes to the translation as it is.</source>
        <translation>Tai nghe: tiếng micrô được gửi đi dịch nguyên như vậy.</translation>
    </message>
    <message id="listening_speakers_hint">
        <source>Speakers: the echo of the meeting and of the translation is taken out of your microphone before it is translated.</source>
        <translation>Loa: tiếng vọng của cuộc họp và bản dịch được lọc khỏi micrô trước khi dịch.</translation>
    </message>
    <message id="echo_canceller_failed">
        <source>The echo canceller could not start. Choose Headphones, or start again.</source>
        <translation>Không khởi động được bộ khử tiếng vọng. Hãy chọn “Tai nghe”, hoặc bắt đầu lại.</translation>
    </message>
    <message id="glossary_button">
        <source>Glossary…</source>
        <translation>Bảng thuật ngữ…</translation>
    </message>
    <message id="glossary_title">
        <source>Glossary</source>
        <translation>Bảng thuật ngữ</translation>
    </message>
    <message id="glossary_intro">
        <source>Terms and the fixed translation the interpreter uses for them, for each language pair.</source>
        <translation>Thuật ngữ và bản dịch cố định cho từng cặp ngôn ngữ; trình phiên dịch dùng đúng bản dịch này.</translation>
    </message>
    <message id="glossary_pair">
        <source>From %@ into %@</source>
        <translation>Từ %@ sang %@</translation>
    </message>
    <message id="glossary_term">
        <source>Term</source>
        <translation>Thuật ngữ</translation>
    </message>
    <message id="glossary_translation">
        <source>Fixed translation</source>
        <translation>Bản dịch cố định</translation>
    </message>
    <message id="glossary_add">
        <source>Add term</source>
        <translation>Thêm thuật ngữ</translation>
    </message>
    <message id="glossary_remove">
        <source>Remove</source>
        <translation>Xóa</translation>
    </message>
    <message id="glossary_save">
        <source>Save</source>
        <translation>Lưu</translation>
    </message>
    <message id="glossary_team">
        <source>Your team’s glossary adds %d terms for this pair.</source>
        <translation>Bảng thuật ngữ của nhóm thêm %d thuật ngữ cho cặp này.</translation>
    </message>
    <message id="glossary_sent">
        <source>The translation engine gets these terms with every session.</source>
        <translation>Các thuật ngữ này được gửi cho bộ máy dịch ở mỗi phiên.</translation>
    </message>
    <message id="glossary_text_only">
        <source>This line’s model takes no glossary: the spoken translation may differ, but subtitles, the transcript and records use these spellings.</source>
        <translation>Mô hình của tuyến này không nhận bảng thuật ngữ: bản dịch nói có thể khác, nhưng phụ đề, bản ghi hội thoại và biên bản dùng cách viết này.</translation>
    </message>
    <message id="err_glossary_invalid">
        <source>Each glossary term needs a translation, on one line, and no term twice.</source>
        <translation>Mỗi thuật ngữ cần một bản dịch, viết trên một dòng, và không lặp lại thuật ngữ.</translation>
    </message>
    <message id="err_glossary_too_many">
        <source>A glossary holds at most 100 terms per language pair, your team’s included.</source>
        <translation>Mỗi cặp ngôn ngữ có tối đa 100 thuật ngữ, kể cả của nhóm.</translation>
    </message>
    <message id="err_glossary_too_long">
        <source>A glossary term or translation is at most 80 characters long.</source>
        <translation>Thuật ngữ hoặc bản dịch dài tối đa 80 ký tự.</translation>
    </message>
    <message id="two_way_retrying">
        <source>Translation dropped. Until it is back, the meeting hears your own voice, untranslated. Orvanta keeps reconnecting; press Start to try now.</source>
        <translation>Bản dịch bị ngắt. Cho đến khi có lại, cuộc họp nghe giọng thật của bạn, chưa dịch. Orvanta vẫn đang kết nối lại; nhấn Bắt đầu để thử ngay.</translation>
    </message>
    <message id="two_way_waits_for_virtual_mic">
        <source>Two-way stopped: the virtual microphone went away (the sound server restarted?). It starts again by itself when the virtual microphone is back; if it doesn’t come back, create it again with “Create the virtual microphone”.</source>
        <translation>Hai chiều đã dừng: micrô ảo đã mất (có thể máy chủ âm thanh vừa khởi động lại). Khi micrô ảo có lại, hai chiều tự bắt đầu lại; nếu không, hãy tạo lại bằng “Tạo micrô ảo”.</translation>
    </message>
    <message id="own_key_no_limit">
        <source>No limit</source>
        <translation>Không giới hạn</translation>
    </message>
    <message id="own_key_where">
        <source>Where do I get a key?</source>
        <translation>Lấy khóa ở đâu?</translation>
    </message>
    <message id="restore_tip">
        <source>Stops translating, stops taking sound from the meeting program and your microphone, and sends nothing into the virtual microphone.</source>
        <translation>Dừng dịch, dừng lấy âm thanh từ ứng dụng họp và micrô của bạn, và không đưa gì vào micrô ảo.</translation>
    </message>
    <message id="vp_explained">
        <source>VP are the points your Orvanta account pays translation time with: this much for every %d s translated.</source>
        <translation>VP là điểm tài khoản Orvanta dùng để trả cho thời gian dịch: cứ mỗi %d giây dịch trừ chừng này.</translation>
    </message>
    <message id="promo_explained">
        <source>A lower price for a limited time; the struck-out price is the usual one.</source>
        <translation>Giá thấp hơn trong thời gian có hạn; giá bị gạch là giá thường.</translation>
    </message>
    <message id="lane_model_explained">
        <source>The provider's model this line uses; your key's provider bills the time.</source>
        <translation>Mô hình của nhà cung cấp mà tuyến này dùng; nhà cung cấp khóa của bạn tính phí thời gian.</translation>
    </message>
    <message id="general_title">
        <source>General</source>
        <translation>Chung</translation>
    </message>
    <message id="help_about">
        <source>Help and about</source>
        <translation>Trợ giúp và giới thiệu</translation>
    </message>
    <message id="about_version">
        <source>Version %@</source>
        <translation>Phiên bản %@</translation>
    </message>
    <message id="about_guide">
        <source>Read the guide (README)</source>
        <translation>Đọc hướng dẫn (README)</translation>
    </message>
    <message id="about_log">
        <source>The event log is kept in this folder:</source>
        <translation>Nhật ký sự kiện được lưu trong thư mục này:</translation>
    </message>
    <message id="closed_to_tray">
        <source>Orvanta is still running in the tray.</source>
        <translation>Orvanta vẫn đang chạy trong khay hệ thống.</translation>
    </message>
    <message id="closed_to_tray_sub">
        <source>Closing the window does not stop a translation. Click the tray icon to open the window again. To quit, choose “Quit Orvanta” in the tray menu, or press Ctrl+Q in the window.</source>
        <translation>Đóng cửa sổ không dừng việc dịch. Bấm biểu tượng ở khay để mở lại cửa sổ. Để thoát, hãy chọn “Thoát Orvanta” trong menu ở khay, hoặc nhấn Ctrl+Q trong cửa sổ.</translation>
    </message>
    <message id="folder_not_opened">
        <source>No file manager could open the folder. It is here:</source>
        <translation>Không có trình quản lý tệp nào mở được thư mục. Thư mục nằm ở đây:</translation>
    </message>
    <message id="copy_path">
        <source>Copy path</source>
        <translation>Sao chép đường dẫn</translation>
    </message>
    <message id="virtual_mic_kept">
        <source>“Orvanta Virtual Audio” comes back at every login: creating it added it to your sound server's settings (%@).</source>
        <translation>“Orvanta Virtual Audio” sẽ có lại mỗi lần đăng nhập: khi tạo, nó đã được thêm vào cài đặt của máy chủ âm thanh (%@).</translation>
    </message>
    <message id="virtual_mic_remove">
        <source>Remove the virtual microphone</source>
        <translation>Gỡ micrô ảo</translation>
    </message>
    <message id="virtual_mic_remove_failed">
        <source>The virtual microphone could not be removed. The event log (Help and about) says why.</source>
        <translation>Không gỡ được micrô ảo. Lý do có trong nhật ký sự kiện (Trợ giúp và giới thiệu).</translation>
    </message>
    <message id="create_virtual_mic_tip">
        <source>Adds “Orvanta Virtual Audio” to your sound server, and to its settings so it is there after every login. General, below, can remove it again.</source>
        <translation>Thêm “Orvanta Virtual Audio” vào máy chủ âm thanh và vào cài đặt của nó để có sau mỗi lần đăng nhập. Mục Chung bên dưới có thể gỡ lại.</translation>
    </message>
    <message id="lane_openai">
        <source>Adaptive Voice Translation</source>
        <translation>Dịch giọng nói thích ứng</translation>
    </message>
    <message id="lane_openai_sub">
        <source>Follows the speaker’s tone and detects the spoken language by itself</source>
        <translation>Theo giọng điệu người nói và tự nhận biết ngôn ngữ đang nói</translation>
    </message>
    <message id="own_key_openai">
        <source>OpenAI API key</source>
        <translation>Khóa API OpenAI</translation>
    </message>
    <message id="own_key_region_refused">
        <source>The provider does not offer its service in your country or region. Use the key of another line instead.</source>
        <translation>Nhà cung cấp không phục vụ ở quốc gia hoặc khu vực của bạn. Hãy dùng khóa của tuyến khác.</translation>
    </message>
    <message id="own_key_rate_limited">
        <source>The provider is limiting requests for this key right now. Wait a minute, then test again.</source>
        <translation>Nhà cung cấp đang giới hạn yêu cầu của khóa này. Hãy đợi một phút rồi kiểm tra lại.</translation>
    </message>
    <message id="own_key_no_credit">
        <source>This key’s account has no credit left or has reached its spending limit. Add credit in the provider’s billing settings, or use another key.</source>
        <translation>Tài khoản của khóa này đã hết tín dụng hoặc chạm hạn mức chi tiêu. Hãy nạp thêm trong phần thanh toán của nhà cung cấp, hoặc dùng khóa khác.</translation>
    </message>
    <message id="own_key_voice">
        <source>Translation voice (%1)</source>
        <translation>Giọng đọc bản dịch (%1)</translation>
    </message>
    <message id="voice_default">
        <source>Default</source>
        <translation>Mặc định</translation>
    </message>
</context>
</TS>
