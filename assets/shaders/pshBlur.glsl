// Screen blur for the captured picture: nine taps in a 3 x 3 pattern weighted 1-2-1 in
// both directions. The taps lie fBlurLevel / 2 pixels apart, so the blur widens with the
// level (the scenes use 4.0: taps two pixels apart, a five-pixel-wide footprint).
uniform float fBlurLevel;
uniform sampler2D sScreen;

vec4 BlurShader(vec2 uv) {
  vec2 texel = 1.0 / vec2(textureSize(sScreen, 0));
  vec2 d = texel * (fBlurLevel * 0.5);
  vec4 sum = texture(sScreen, uv) * 4.0;
  sum += (texture(sScreen, uv + vec2(d.x, 0.0)) + texture(sScreen, uv - vec2(d.x, 0.0)) +
          texture(sScreen, uv + vec2(0.0, d.y)) + texture(sScreen, uv - vec2(0.0, d.y))) * 2.0;
  sum += texture(sScreen, uv + d) + texture(sScreen, uv - d) + texture(sScreen, uv + vec2(d.x, -d.y)) +
         texture(sScreen, uv + vec2(-d.x, d.y));
  return sum / 16.0;
}
