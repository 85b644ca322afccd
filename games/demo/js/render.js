// Drawing on the canvas, in game units. The field keeps its 9:16 shape and is
// centred; the sky fills the rest of the screen.
(function (win) {
    'use strict';

    var G = win.DemoGame;
    var FONT = 'system-ui, "DejaVu Sans", Arial, sans-serif';
    var view = { scale: 1, x: 0, y: 0, width: 0, height: 0, ratio: 1 };
    var skyStars = (function () {
        var random = G.makeRandom(12345);
        var list = [];
        for (var i = 0; i < 70; ++i)
            list.push({ x: random() * G.W, y: random() * G.H, r: 0.5 + random() * 1.3, p: random() * 6.3 });
        return list;
    })();

    function resize(canvas) {
        var ratio = win.devicePixelRatio || 1;
        var width = Math.max(1, win.innerWidth);
        var height = Math.max(1, win.innerHeight);
        canvas.width = Math.round(width * ratio);
        canvas.height = Math.round(height * ratio);
        canvas.style.width = width + 'px';
        canvas.style.height = height + 'px';
        view.ratio = ratio;
        view.width = width;
        view.height = height;
        view.scale = Math.min(width / G.W, height / G.H);
        view.x = (width - G.W * view.scale) / 2;
        view.y = (height - G.H * view.scale) / 2;
    }

    // A page point (CSS pixels) in game units.
    function toGame(px, py) {
        return { x: (px - view.x) / view.scale, y: (py - view.y) / view.scale };
    }

    function begin(ctx, time) {
        ctx.setTransform(view.ratio, 0, 0, view.ratio, 0, 0);
        var sky = ctx.createLinearGradient(0, 0, 0, view.height);
        sky.addColorStop(0, '#0b1030');
        sky.addColorStop(1, '#2a1b4d');
        ctx.fillStyle = sky;
        ctx.fillRect(0, 0, view.width, view.height);
        ctx.setTransform(view.ratio * view.scale, 0, 0, view.ratio * view.scale,
                         view.ratio * view.x, view.ratio * view.y);
        for (var i = 0; i < skyStars.length; ++i) {
            var s = skyStars[i];
            ctx.globalAlpha = 0.35 + 0.35 * Math.sin(time * 1.5 + s.p);
            ctx.fillStyle = '#ffffff';
            ctx.beginPath();
            ctx.arc(s.x, s.y, s.r, 0, Math.PI * 2);
            ctx.fill();
        }
        ctx.globalAlpha = 1;
        // The ground the basket stands on.
        ctx.fillStyle = 'rgba(255,255,255,0.06)';
        ctx.fillRect(0, G.BASKET_Y + G.BASKET_H + 8, G.W, G.H - G.BASKET_Y);
    }

    function starPath(ctx, x, y, r, angle) {
        ctx.beginPath();
        for (var i = 0; i < 10; ++i) {
            var a = angle + i * Math.PI / 5 - Math.PI / 2;
            var rr = i % 2 === 0 ? r : r * 0.45;
            ctx.lineTo(x + Math.cos(a) * rr, y + Math.sin(a) * rr);
        }
        ctx.closePath();
    }

    function heartPath(ctx, x, y, r) {
        ctx.beginPath();
        ctx.moveTo(x, y + r * 0.9);
        ctx.bezierCurveTo(x - r * 1.4, y - r * 0.1, x - r * 0.6, y - r * 1.2, x, y - r * 0.4);
        ctx.bezierCurveTo(x + r * 0.6, y - r * 1.2, x + r * 1.4, y - r * 0.1, x, y + r * 0.9);
        ctx.closePath();
    }

    function drawItem(ctx, it) {
        var r = G.ITEM_R;
        if (it.kind === 'star') {
            starPath(ctx, it.x, it.y, r + 2, it.angle);
            ctx.fillStyle = '#ffd23f';
            ctx.fill();
            ctx.strokeStyle = '#ff9f1c';
            ctx.lineWidth = 2;
            ctx.stroke();
        } else if (it.kind === 'bomb') {
            ctx.fillStyle = '#e63946';
            ctx.beginPath();
            ctx.arc(it.x, it.y, r, 0, Math.PI * 2);
            ctx.fill();
            ctx.fillStyle = '#1d1d1d';
            ctx.beginPath();
            ctx.arc(it.x, it.y, r * 0.55, 0, Math.PI * 2);
            ctx.fill();
            ctx.strokeStyle = '#ffd23f';
            ctx.lineWidth = 2;
            ctx.beginPath();
            ctx.moveTo(it.x, it.y - r);
            ctx.quadraticCurveTo(it.x + 6, it.y - r - 8, it.x + 10, it.y - r - 4);
            ctx.stroke();
        } else {
            heartPath(ctx, it.x, it.y, r);
            ctx.fillStyle = '#ff5d8f';
            ctx.fill();
        }
    }

    function drawBasket(ctx, x) {
        var w = G.BASKET_W;
        var h = G.BASKET_H;
        var y = G.BASKET_Y;
        ctx.fillStyle = '#8d5524';
        ctx.beginPath();
        ctx.moveTo(x - w / 2, y);
        ctx.lineTo(x + w / 2, y);
        ctx.lineTo(x + w / 2 - 8, y + h + 8);
        ctx.lineTo(x - w / 2 + 8, y + h + 8);
        ctx.closePath();
        ctx.fill();
        ctx.strokeStyle = '#c68642';
        ctx.lineWidth = 3;
        ctx.beginPath();
        ctx.moveTo(x - w / 2 - 2, y);
        ctx.lineTo(x + w / 2 + 2, y);
        ctx.stroke();
        ctx.lineWidth = 1.5;
        for (var i = 1; i < 5; ++i) {
            ctx.beginPath();
            ctx.moveTo(x - w / 2 + i * w / 5, y + 2);
            ctx.lineTo(x - w / 2 + 4 + i * (w - 8) / 5 * 0.9, y + h + 6);
            ctx.stroke();
        }
    }

    // Long translations shrink to fit rather than run off the field.
    function text(ctx, value, x, y, size, color, align, weight, maxWidth) {
        var limit = maxWidth || G.W - 24;
        do {
            ctx.font = (weight || 'bold') + ' ' + size + 'px ' + FONT;
            size -= 1;
        } while (size > 9 && ctx.measureText(value).width > limit);
        ctx.textAlign = align || 'center';
        ctx.textBaseline = 'middle';
        ctx.fillStyle = color || '#ffffff';
        ctx.fillText(value, x, y);
    }

    function drawRun(ctx, run) {
        for (var i = 0; i < run.items.length; ++i)
            drawItem(ctx, run.items[i]);
        drawBasket(ctx, run.basketX);
        for (var j = 0; j < run.popups.length; ++j) {
            var p = run.popups[j];
            ctx.globalAlpha = Math.max(0, 1 - p.age / 0.8);
            text(ctx, p.text, p.x, p.y, 18, '#ffffff');
        }
        ctx.globalAlpha = 1;
    }

    // Score, level, lives and the level's progress. The top 64 units stay free
    // for the shell's native buttons.
    function drawHud(ctx, run, t) {
        text(ctx, t('score', run.score), 14, 84, 18, '#ffffff', 'left');
        text(ctx, t('level', run.level), G.W - 14, 84, 18, '#ffd23f', 'right');
        for (var i = 0; i < G.MAX_LIVES; ++i) {
            heartPath(ctx, 22 + i * 24, 112, 8);
            ctx.fillStyle = i < run.lives ? '#ff5d8f' : 'rgba(255,255,255,0.15)';
            ctx.fill();
        }
        var w = 140;
        ctx.fillStyle = 'rgba(255,255,255,0.15)';
        ctx.fillRect(G.W - 14 - w, 106, w, 10);
        ctx.fillStyle = '#ffd23f';
        ctx.fillRect(G.W - 14 - w, 106, w * Math.min(1, run.caught / run.goal), 10);
        text(ctx, t('goal', run.caught + '/' + run.goal), G.W - 14, 128, 13, '#dddddd', 'right', 'normal');
    }

    function drawShade(ctx, opacity) {
        ctx.fillStyle = 'rgba(5,8,25,' + (opacity || 0.72) + ')';
        ctx.fillRect(-view.x / view.scale, -view.y / view.scale, view.width / view.scale, view.height / view.scale);
    }

    function roundRect(ctx, x, y, w, h, r) {
        ctx.beginPath();
        ctx.moveTo(x + r, y);
        ctx.arcTo(x + w, y, x + w, y + h, r);
        ctx.arcTo(x + w, y + h, x, y + h, r);
        ctx.arcTo(x, y + h, x, y, r);
        ctx.arcTo(x, y, x + w, y, r);
        ctx.closePath();
    }

    function drawButtons(ctx, buttons, pressedId) {
        for (var i = 0; i < buttons.length; ++i) {
            var b = buttons[i];
            roundRect(ctx, b.x, b.y, b.w, b.h, 12);
            ctx.fillStyle = b.primary ? '#ff9f1c' : 'rgba(255,255,255,0.14)';
            if (b.id === pressedId)
                ctx.fillStyle = b.primary ? '#e07b00' : 'rgba(255,255,255,0.3)';
            ctx.fill();
            text(ctx, b.label, b.x + b.w / 2, b.y + b.h / 2, b.small ? 15 : 19, b.primary ? '#1a1030' : '#ffffff',
                 'center', 'bold', b.w - 20);
        }
    }

    function drawTitle(ctx, title, y, size) {
        text(ctx, title, G.W / 2, y, size || 34, '#ffd23f');
    }

    function drawLines(ctx, lines, y, size, color) {
        for (var i = 0; i < lines.length; ++i)
            text(ctx, lines[i], G.W / 2, y + i * (size + 10), size, color || '#ffffff', 'center', 'normal');
    }

    function drawLogo(ctx, time) {
        starPath(ctx, G.W / 2, 150, 46, Math.sin(time) * 0.2);
        ctx.fillStyle = '#ffd23f';
        ctx.fill();
        ctx.strokeStyle = '#ff9f1c';
        ctx.lineWidth = 4;
        ctx.stroke();
    }

    function drawLoading(ctx, progress, label) {
        var w = 220;
        ctx.fillStyle = 'rgba(255,255,255,0.15)';
        ctx.fillRect((G.W - w) / 2, 330, w, 14);
        ctx.fillStyle = '#ffd23f';
        ctx.fillRect((G.W - w) / 2, 330, w * progress, 14);
        text(ctx, label, G.W / 2, 370, 16, '#ffffff', 'center', 'normal');
    }

    function drawNotice(ctx, notice) {
        if (!notice)
            return;
        roundRect(ctx, 30, 560, G.W - 60, 40, 10);
        ctx.fillStyle = 'rgba(0,0,0,0.6)';
        ctx.fill();
        text(ctx, notice, G.W / 2, 580, 15, '#ffffff', 'center', 'normal');
    }

    win.DemoRender = {
        resize: resize,
        toGame: toGame,
        begin: begin,
        drawRun: drawRun,
        drawHud: drawHud,
        drawShade: drawShade,
        drawButtons: drawButtons,
        drawTitle: drawTitle,
        drawLines: drawLines,
        drawLogo: drawLogo,
        drawLoading: drawLoading,
        drawNotice: drawNotice,
        text: text
    };
})(window);
