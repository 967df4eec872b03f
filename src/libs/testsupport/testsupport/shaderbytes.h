#pragma once

// Needs Qt's private Gui headers, where its shaders' format lives.
#include <rhi/qshader.h>

#include <QByteArray>

namespace TestSupport {

// A shader effect's fragment shader as Qt Quick reads it from a file, for
// OpenGL: one that fills with red, or one that spins for as long as a
// display of pixels takes a few billion steps each.
inline QByteArray fragmentShaderBytes(bool spins)
{
    const QByteArray body = spins ? QByteArray("float v = 0.0;\n"
                                               "for (int i = 0; i < 2000000000; ++i)\n"
                                               "    v += sin(float(i) * gl_FragCoord.x);\n"
                                               "colour = vec4(1.0, v, 0.0, 1.0);\n")
                                  : QByteArray("colour = vec4(1.0, 0.0, 0.0, 1.0);\n");
    QShader shader;
    shader.setStage(QShader::FragmentStage);
    const auto add = [&](QShaderVersion version, const QByteArray &head, const QByteArray &written) {
        const QByteArray source = head + "void main()\n{\nvec4 colour;\n" + body + written + "}\n";
        shader.setShader(QShaderKey(QShader::GlslShader, version), QShaderCode(source));
    };
    add(QShaderVersion(100, QShaderVersion::GlslEs), "#version 100\nprecision highp float;\n",
        "gl_FragColor = colour;\n");
    add(QShaderVersion(120), "#version 120\n", "gl_FragColor = colour;\n");
    add(QShaderVersion(150), "#version 150\nout vec4 fragColor;\n", "fragColor = colour;\n");
    return shader.serialized();
}

} // namespace TestSupport
