// The rendering path over Qt: the GPU devices in /dev, the OpenGL renderer string, the
// scene graph's graphics API and the engine's command line.
#include "runtime/qt/Rendering.h"

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cefqt {

namespace {

// Off unless asked for: QT_LOGGING_RULES="tessera.rendering.info=true".
Q_LOGGING_CATEGORY(lcRendering, "tessera.rendering", QtWarningMsg)

struct Machine {
    bool known = false;  // set by a test
    bool gpuDevice = false;
    std::string vaapiFolders;
};

struct Early {
    bool ran = false;
    rendering::Override override = rendering::Override::Auto;
    std::optional<rendering::Path> path;
    bool gpuDevice = false;
    bool glIntegrationOff = false;  // QT_XCB_GL_INTEGRATION set here, to be taken back
};

Machine s_machine;
Early s_early;
RenderingChoice s_choice;

bool Openable(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return ::access(name.constData(), R_OK | W_OK) == 0;
}

// Mesa renders on a DRM render node; NVIDIA's own driver through its control device.
bool GpuDeviceAvailable() {
    if (s_machine.known)
        return s_machine.gpuDevice;
    const QDir dri(QStringLiteral("/dev/dri"));
    for (const QString& node : dri.entryList({QStringLiteral("renderD*")}, QDir::System)) {
        if (Openable(dri.filePath(node)))
            return true;
    }
    return Openable(QStringLiteral("/dev/nvidiactl"));
}

std::string VaapiFolders() {
    if (s_machine.known)
        return s_machine.vaapiFolders;
    const QByteArray path = qgetenv("LIBVA_DRIVERS_PATH");
    if (!path.isEmpty())
        return path.toStdString();
    std::string folders;
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString& arch : lib.entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs))
        folders += lib.filePath(arch).toStdString() + "/dri:";
    return folders + "/usr/lib/dri:/usr/lib64/dri:/usr/local/lib/dri";
}

const char* OverrideText(rendering::Override o) {
    switch (o) {
        case rendering::Override::Software:
            return "TESSERA_RENDERING=software";
        case rendering::Override::Gpu:
            return "TESSERA_RENDERING=gpu";
        default:
            return "no GPU device";
    }
}

void DecideEarly() {
    s_early.ran = true;
    const char* value = std::getenv("TESSERA_RENDERING");
    s_early.override = rendering::ParseOverride(value);
    if (s_early.override == rendering::Override::Invalid)
        std::fprintf(stderr,
                     "tessera: TESSERA_RENDERING=\"%s\" is not auto, software or gpu; "
                     "choosing for this machine\n",
                     value);
    s_early.gpuDevice = GpuDeviceAvailable();
    s_early.path = rendering::ChooseBeforeToolkit(s_early.override, s_early.gpuDevice);
}

// The renderer of the OpenGL the scene graph would get. The engine makes its share
// context with the application, so asking that one costs no second context.
std::optional<std::string> OpenGLRenderer() {
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    std::unique_ptr<QOpenGLContext> own;
    if (context == nullptr || !context->isValid()) {
        own = std::make_unique<QOpenGLContext>();
        if (!own->create())
            return std::nullopt;
        context = own.get();
    }
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return std::nullopt;
    const auto* name = context->functions()->glGetString(GL_RENDERER);
    std::string renderer = name ? reinterpret_cast<const char*>(name) : "";
    context->doneCurrent();
    return renderer;
}

QtMessageHandler s_previousHandler = nullptr;

// Without OpenGL on purpose, the toolkit and the engine each say once that they found
// none; nothing is wrong, so the user is not told.
void QuietWithoutOpenGL(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString text = message.trimmed();
    if (type == QtWarningMsg &&
        (text == QLatin1String("QXcbIntegration: Cannot create platform OpenGL context, "
                               "neither GLX nor EGL are enabled") ||
         text == QLatin1String("No suitable graphics backend found")))
        return;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

void AddEngineSwitches(const std::vector<std::string>& switches) {
    const std::string flags = rendering::MergeEngineSwitches(
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").toStdString(), switches);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray::fromStdString(flags));
}

}  // namespace

void ChooseRenderingBeforeToolkit() {
    DecideEarly();
    // The software path needs no OpenGL: the X11 platform then loads none. Taken back once
    // the toolkit runs, so that programs the client starts keep theirs.
    if (s_early.path == rendering::Path::Software &&
        qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        s_early.glIntegrationOff = true;
        s_previousHandler = qInstallMessageHandler(QuietWithoutOpenGL);
    }
}

rendering::Path ApplyRendering() {
    if (!s_early.ran)
        DecideEarly();
    if (s_early.glIntegrationOff) {
        qunsetenv("QT_XCB_GL_INTEGRATION");
        s_early.glIntegrationOff = false;
    }

    RenderingChoice choice;
    if (s_early.path) {
        choice.path = *s_early.path;
        choice.reason = OverrideText(s_early.override);
    } else {
        const std::optional<std::string> renderer = OpenGLRenderer();
        choice.path = rendering::ChooseFromRenderer(renderer);
        choice.reason = renderer ? "OpenGL renderer \"" + *renderer + "\"" : "no OpenGL";
    }

    if (choice.path == rendering::Path::Software) {
        // Raster scene graph; seeing it, the engine turns its GPU off and composites in
        // software too.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    } else if (s_early.gpuDevice) {
        const QByteArray name = qgetenv("LIBVA_DRIVER_NAME");
        choice.vaapiDriver = rendering::FindVaapiDriver(VaapiFolders(), name.toStdString());
        if (!choice.vaapiDriver.empty())
            AddEngineSwitches(rendering::VaapiDecodeSwitches());
    } else {
        // The GPU path asked for on a machine without a GPU: Mesa's software rasterizer
        // draws, and WebGL is offered on it.
        AddEngineSwitches(rendering::SoftwareRasterizerGpuSwitches());
        choice.webglOnSoftwareRasterizer = true;
    }
    qCInfo(lcRendering, "%s path (%s); VA-API decode: %s%s",
           choice.path == rendering::Path::Software ? "software" : "GPU", choice.reason.c_str(),
           choice.vaapiDriver.empty() ? "off" : choice.vaapiDriver.c_str(),
           choice.webglOnSoftwareRasterizer ? "; WebGL on the software rasterizer" : "");
    s_choice = choice;
    return choice.path;
}

const RenderingChoice& CurrentRendering() {
    return s_choice;
}

void SetRenderingMachineForTesting(bool gpuDevice, const std::string& vaapiFolders) {
    s_machine = Machine{true, gpuDevice, vaapiFolders};
}

}  // namespace cefqt
